// Fits the win/draw/loss model of search/wdl.h to positions of finished games: the cubics of
// a and b that make the games' results most likely (the least log loss) given each position's
// score and material, by Adam over the whole set.
#pragma once
#include <vector>

#include "search/wdl.h"

inline constexpr int WDL_LOSS = 0, WDL_DRAW = 1, WDL_WIN = 2;  // for the side to move

// Positions that share a score, a material count and an outcome, counted once.
struct WdlCell {
    int score;     // centipawns for the side to move
    int material;  // WdlMaterial
    int outcome;   // WDL_LOSS, WDL_DRAW or WDL_WIN
    long long count;
};

struct WdlTally {
    std::vector<long long> counts;  // by material, score and outcome; see AddToTally
    long long positions = 0;
};

// Scores beyond this many centipawns count as this many: games are adjudicated well before.
inline constexpr int WDL_SCORE_LIMIT = 2000;

void AddToTally(WdlTally& t, int score, int material, int outcome);
std::vector<WdlCell> TallyCells(const WdlTally& t);

// Mean log loss per position, in nats.
double WdlLogLoss(const WdlModel& m, const std::vector<WdlCell>& cells);
// From `start`, `iterations` steps of Adam of `rate` (centipawns of a and b per step).
WdlModel FitWdl(const std::vector<WdlCell>& cells, const WdlModel& start, int iterations, double rate);
