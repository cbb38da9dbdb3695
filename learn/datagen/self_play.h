// One self-play game between two copies of the same engine process: random opening plies, then
// a search of a fixed node count for every move, with every quiet position recorded.
#pragma once
#include <cstdint>
#include <vector>

#include "learn/data/training_position.h"
#include "learn/datagen/adjudication.h"
#include "learn/datagen/engine_process.h"

struct SelfPlaySettings {
    long long nodes = 5000;
    int random_plies = 8;
    // An opening the first search sees as further from level than this is drawn again.
    int max_opening_score = 300;
    AdjudicationRules rules;
};

struct GameRecord {
    int result = RESULT_DRAW;
    int plies = 0;
    std::vector<TrainingRecord> records;  // each carries the game's result
};

// The game of a seed is always the same game, whichever worker plays it: the engine forgets
// everything between games. Uses the global position. False when the engine fails.
bool PlayGame(EngineProcess& engine, const SelfPlaySettings& settings, std::uint64_t seed, GameRecord& out);

// A pseudo-random stream of 64-bit numbers from any seed (splitmix64), the same on every
// platform, so a game index names one game for good.
std::uint64_t NextRandom(std::uint64_t& state);
