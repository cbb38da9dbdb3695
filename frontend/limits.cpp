#include "frontend/limits.h"

#include <algorithm>

#include "frontend/input.h"
#include "search/think.h"

namespace {

constexpr long long MAX_SECONDS = 1000000;  // about eleven days per move
constexpr int NO_DEPTH_LIMIT = 10000;

}  // namespace

// Without a number the budget stays as it was: multiplying the old budget by 1000 again would
// soon overflow it.
void SetMoveTime(bool have_seconds, long long seconds) {
    if (have_seconds) settings.max_time = int(std::clamp<long long>(seconds, 0, MAX_SECONDS) * 1000);
    settings.max_depth = NO_DEPTH_LIMIT;
    settings.fixed_move_ms = settings.max_time;
}

// A depth below 1 would run no iteration and leave the engine without a move.
void SetFixedDepth(bool have_depth, long long depth) {
    if (have_depth) settings.max_depth = int(std::clamp<long long>(depth, 1, NO_DEPTH_LIMIT));
    settings.max_time = 1000000;
    settings.fixed_depth = 1;
}

// One twentieth of the clock plus the increment, but never more than half of what is left:
// an increment larger than the remaining clock would otherwise lose on time.
void SetClockTime(int clock_cs, int increment_ms) {
    const long long clock = std::clamp<long long>(clock_cs, 0, 2000000000);
    const long long increment = std::clamp<long long>(increment_ms, 0, MAX_SECONDS * 1000);
    const long long budget = increment + 10 * (clock / 20);
    const long long half_clock = clock * 10 / 2;
    settings.max_time = int(std::clamp<long long>(budget < half_clock ? budget : half_clock, 0, 2000000000));
    settings.clock_ms = clock * 10;
    settings.increment_ms = increment;
    if (settings.fixed_depth == 0) settings.max_depth = MAX_PLY_ITERATIONS;
}
