#include <algorithm>

#include "search/think.h"

namespace {

// Far beyond any real clock, and inside what a budget's arithmetic holds.
constexpr long long MAX_CLOCK_MS = 2000000000;
constexpr long long MAX_INCREMENT_MS = 100000000;

}  // namespace

GoLimits GameLimits() {
    GoLimits l;
    l.depth = std::max(1, std::min(max_depth, std::min(think_depth_cap, MAX_PLY)));
    l.overhead_ms = settings.move_overhead_ms;
    if (settings.limit_strength) l.strength_elo = settings.strength_elo;
    if (settings.fixed_move_ms > 0) {
        l.move_time_ms = settings.fixed_move_ms;
    } else if (settings.clock_ms >= 0) {
        l.time_left_ms = std::min(settings.clock_ms, MAX_CLOCK_MS);
        l.increment_ms = std::min(settings.increment_ms, MAX_INCREMENT_MS);
    } else {
        l.move_time_ms = std::max(max_time, 1);
    }
    return l;
}
