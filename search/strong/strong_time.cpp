#include "search/strong/strong_time.h"

#include <algorithm>
#include <climits>

#include "search/clock.h"
#include "search/think.h"

namespace {

constexpr int SUDDEN_DEATH_MOVES = 30;  // the moves a game is assumed to have left
constexpr int MAX_MOVES_TO_GO = 50;

void PlanClock(const StrongLimits& l, TimePlan& plan) {
    const long long left = std::clamp<long long>(l.clock_ms - l.overhead_ms, 1, 1LL << 40);
    const long long increment = std::clamp<long long>(l.increment_ms, 0, 1LL << 30);
    const int moves =
        l.moves_to_go > 0 ? int(std::clamp<long long>(l.moves_to_go, 1, MAX_MOVES_TO_GO)) : SUDDEN_DEATH_MOVES;
    const long long share = left / moves + increment * 3 / 4;
    // Never more than a fraction of the clock on one move, unless it is the last before the
    // clock is refilled.
    const long long cap = moves == 1 ? left * 4 / 5 : left / 3;
    const long long hard = std::clamp<long long>(share * 4 < cap ? share * 4 : cap, 1, 1LL << 30);
    const long long soft = std::clamp<long long>(share * 11 / 20, 1, hard);
    plan.soft_ms = int(soft);
    plan.hard_ms = int(hard);
}

TimePlan UncappedPlan(const StrongLimits& limits, std::uint32_t start_ms) {
    TimePlan plan;
    plan.start_ms = start_ms;
    if (limits.infinite) return plan;
    if (limits.move_time_ms > 0) {
        plan.timed = true;
        const int overhead = limits.overhead_ms > 0 ? limits.overhead_ms : 0;
        const int margin = limits.move_time_ms > 4 * overhead ? overhead : limits.move_time_ms / 4;
        plan.hard_ms = limits.move_time_ms - margin;
        if (plan.hard_ms < 1) plan.hard_ms = 1;
        // A fixed time is there to be used: only the hard limit ends the search.
        plan.soft_ms = plan.hard_ms;
        plan.fixed = true;
        return plan;
    }
    if (limits.clock_ms >= 0) {
        plan.timed = true;
        PlanClock(limits, plan);
    }
    return plan;
}

}  // namespace

// A harness's cap on every search's time holds here too, also over an infinite search.
TimePlan PlanTime(const StrongLimits& limits, std::uint32_t start_ms) {
    TimePlan plan = UncappedPlan(limits, start_ms);
    if (think_time_cap == INT_MAX) return plan;
    const int cap = think_time_cap > 0 ? think_time_cap : 1;
    plan.hard_ms = plan.timed && plan.hard_ms < cap ? plan.hard_ms : cap;
    plan.soft_ms = plan.timed && plan.soft_ms < plan.hard_ms ? plan.soft_ms : plan.hard_ms;
    plan.timed = true;
    return plan;
}

// Subtract as unsigned: the millisecond clock wraps, and the difference survives the wrap.
int ElapsedMs(const TimePlan& plan) { return int(GetMs() - plan.start_ms); }

bool MayStartIteration(const TimePlan& plan, int best_changes) {
    if (!plan.timed) return true;
    if (plan.fixed) return ElapsedMs(plan) < plan.hard_ms;
    // A best move that keeps changing earns more time, a settled one less.
    const int percent = best_changes == 0 ? 70 : best_changes == 1 ? 110 : 150;
    const long long budget = (long long)plan.soft_ms * percent / 100;
    return ElapsedMs(plan) < (budget < plan.hard_ms ? budget : plan.hard_ms);
}

bool HardLimitReached(const TimePlan& plan) { return plan.timed && ElapsedMs(plan) >= plan.hard_ms; }
