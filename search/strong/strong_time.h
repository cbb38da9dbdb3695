// Time limits of one strong search: a soft limit after which no new iteration starts, scaled
// by how settled the best move is, and a hard limit at which the search stops where it stands.
#pragma once
#include <cstdint>

#include "search/strong/strong.h"

struct TimePlan {
    bool timed = false;
    bool fixed = false;  // a time per move rather than a clock
    std::uint32_t start_ms = 0;
    int soft_ms = 0;
    int hard_ms = 0;
};

TimePlan PlanTime(const StrongLimits& limits, std::uint32_t start_ms);
int ElapsedMs(const TimePlan& plan);
// After an iteration: may another start? best_changes counts the iterations of the last few
// whose best move differed from the one before.
bool MayStartIteration(const TimePlan& plan, int best_changes);
bool HardLimitReached(const TimePlan& plan);
// The first iteration runs to its end in normal play, whatever the budget, so there is always a
// move; only a board so crowded that the first iteration alone outlasts a few budgets is cut
// there too, and the move is then the best root move found so far.
bool FirstIterationLimitReached(const TimePlan& plan);
