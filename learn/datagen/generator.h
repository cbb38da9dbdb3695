// The data generator: self-play games on several worker processes at once, each driving its own
// engine over UCI, with the games' quiet positions appended to one file in game order.
//
// Resumable: "<out>.progress" records how many games and bytes the file holds. A new run
// truncates the file to those bytes (a game cut off by an interrupted run is dropped) and goes
// on from the next game index; game i is always played from the same seed.
#pragma once
#include <cstdint>
#include <string>

#include "learn/datagen/self_play.h"

struct GeneratorSettings {
    std::string engine;       // the engine's program
    std::string out;          // the training file
    int workers = 4;          // games played at once
    long long games = 1000;   // the total the file is to hold, earlier runs included
    std::uint64_t seed = 1;   // with the game index, picks each game's opening
    int hash_mb = 16;         // each engine's table
    int report_seconds = 10;  // between progress lines on standard error
    SelfPlaySettings play;
};

// Returns the process exit status: 0 when the file holds the games asked for.
int RunGenerator(const GeneratorSettings& settings);

// The seed of one game: the run's seed and the game's index mixed, so neighbouring indices
// give unrelated openings.
std::uint64_t GameSeed(std::uint64_t seed, long long index);
