// One self-play game between two copies of the same engine process: random opening plies, then
// a search of a fixed node count for every move, every move recorded with its score.
#pragma once
#include <cstdint>
#include <vector>

#include "board/splitmix.h"
#include "learn/data/game_record.h"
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
    std::vector<std::uint8_t> bytes;  // the game as a chunk file holds it
};

// The game of a seed is always the same game, whichever worker plays it: the engine forgets
// everything between games. Uses the global position. False when the engine fails.
bool PlayGame(EngineProcess& engine, const SelfPlaySettings& settings, std::uint64_t seed, GameRecord& out);
