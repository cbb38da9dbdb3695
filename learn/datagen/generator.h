// The data generator: self-play games on several worker processes at once, each driving its own
// engine over UCI, appended to one chunk file (learn/data/game_record.h) in game order.
//
// Resumable: "<out>.progress" records how many games and bytes the file holds and the settings
// that made them. A new run truncates the file to those bytes (a game cut off by an interrupted
// run is dropped) and goes on from the next game index; game i is always played from the same
// seed, so a chunk of games first..first+games-1 is the same whoever makes it.
#pragma once
#include <cstdint>
#include <string>

#include "learn/datagen/self_play.h"

struct GeneratorSettings {
    std::string engine;        // the engine's program
    std::string out;           // the training file
    int workers = 4;           // games played at once
    long long games = 1000;    // the total the file is to hold, earlier runs included
    long long first_game = 0;  // the index of the file's first game
    std::uint64_t seed = 1;    // with the game index, picks each game's opening
    int hash_mb = 16;          // each engine's table
    int report_seconds = 10;   // between progress lines on standard error
    int engine_seconds = 60;   // the longest an engine may stay silent before it counts as failed
    SelfPlaySettings play;
};

// Returns the process exit status: 0 when the file holds the games asked for.
int RunGenerator(const GeneratorSettings& settings);

// The seed of one game: the run's seed and the game's index mixed, so neighbouring indices
// give unrelated openings.
std::uint64_t GameSeed(std::uint64_t seed, long long index);
