// Time limits of one strong search: a soft limit after which no new iteration starts, scaled
// by how settled the best move is, and a hard limit at which the search stops where it stands.
#pragma once
#include <cstdint>

#include "search/limits.h"

namespace strong {

// The strong searcher's budget under a driver's limits; UNLIMITED_MS in both when nothing but
// a stop, a depth or a node count ends the search.
TimeBudget Budget(const GoLimits& limits);

struct TimePlan {
    TimeBudget budget;
    bool fixed = false;  // a time per move rather than a clock
    std::uint32_t start_ms = 0;
};

TimePlan PlanTime(const GoLimits& limits, std::uint32_t start_ms);
int ElapsedMs(const TimePlan& plan);
// After an iteration: may another start? best_changes counts the iterations of the last few
// whose best move differed from the one before.
bool MayStartIteration(const TimePlan& plan, int best_changes);
// At a reading of the clock: the search's own readings all go through StopAtHardLimit.
bool HardLimitReached(const TimePlan& plan, std::uint32_t now);

}  // namespace strong
