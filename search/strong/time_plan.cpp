#include "search/strong/time_plan.h"

#include <algorithm>
#include <climits>

#include "search/clock.h"
#include "search/think.h"

namespace strong {

namespace {

constexpr int SUDDEN_DEATH_MOVES = 30;  // the moves a game is assumed to have left
constexpr int MAX_MOVES_TO_GO = 50;
constexpr std::int64_t MAX_LIMIT_MS = 2000000000;  // any clock or fixed time is read as at most this
// The soft limit as a part of the move's share, in per cent. An iteration begun just before the
// soft limit runs well past it: at 55 % games at 10 s + 0.1 s ended with 4.7 s of the clock
// unused at the median (the clock never fell below that on the way), at 80 % with 3.0 s, at
// 100 % with 1.9 s (below 0.8 s in one game in ten).
constexpr int SOFT_PERCENT_OF_SHARE = 100;

constexpr TimeBudget UNLIMITED = {UNLIMITED_MS, UNLIMITED_MS};

TimeBudget FromClock(const GoLimits& l) {
    const std::int64_t clock = std::min(l.time_left_ms, MAX_LIMIT_MS);
    const std::int64_t left = std::clamp<std::int64_t>(clock - l.overhead_ms, 1, 1LL << 40);
    const std::int64_t increment =
        std::clamp<std::int64_t>(l.increment_ms, 0, std::min<std::int64_t>(MAX_LIMIT_MS, 1LL << 30));
    const int moves = l.moves_to_go > 0 ? std::clamp(l.moves_to_go, 1, MAX_MOVES_TO_GO) : SUDDEN_DEATH_MOVES;
    const std::int64_t share = left / moves + increment * 3 / 4;
    // Never more than a fraction of the clock on one move, unless it is the last before the
    // clock is refilled.
    const std::int64_t cap = moves == 1 ? left * 4 / 5 : left / 3;
    const std::int64_t hard = std::clamp<std::int64_t>(std::min(share * 4, cap), 1, 1LL << 30);
    const std::int64_t soft = std::clamp<std::int64_t>(share * SOFT_PERCENT_OF_SHARE / 100, 1, hard);
    return TimeBudget{std::uint32_t(soft), std::uint32_t(hard)};
}

// A fixed time is there to be used: only the hard limit ends the search. A fixed time of 0 is
// the least time there is, not none.
TimeBudget FromMoveTime(const GoLimits& l) {
    const std::int64_t time = std::clamp<std::int64_t>(l.move_time_ms, 1, MAX_LIMIT_MS);
    const std::int64_t overhead = std::max(l.overhead_ms, 0);
    const std::int64_t margin = time > 4 * overhead ? overhead : time / 4;
    const std::uint32_t hard = std::uint32_t(std::max<std::int64_t>(time - margin, 1));
    return TimeBudget{hard, hard};
}

TimeBudget UncappedBudget(const GoLimits& l) {
    if (l.infinite) return UNLIMITED;
    if (l.move_time_ms >= 0) return FromMoveTime(l);
    if (l.time_left_ms >= 0) return FromClock(l);
    return UNLIMITED;
}

bool Timed(const TimePlan& plan) { return plan.budget.hard_ms != UNLIMITED_MS; }

}  // namespace

// A harness's cap on every search's time holds here too, also over an infinite search.
TimeBudget Budget(const GoLimits& limits) {
    const TimeBudget b = UncappedBudget(limits);
    if (settings.think_time_cap == INT_MAX) return b;
    const std::uint32_t cap = std::uint32_t(std::max(settings.think_time_cap, 1));
    const std::uint32_t hard = std::min(b.hard_ms, cap);
    return TimeBudget{std::min(b.soft_ms, hard), hard};
}

TimePlan PlanTime(const GoLimits& limits, std::uint32_t start_ms) {
    TimePlan plan;
    plan.budget = Budget(limits);
    plan.fixed = !limits.infinite && limits.move_time_ms >= 0;
    plan.start_ms = start_ms;
    return plan;
}

// Subtract as unsigned: the millisecond clock wraps, and the difference survives the wrap.
int ElapsedMs(const TimePlan& plan) { return int(GetMs() - plan.start_ms); }

bool MayStartIteration(const TimePlan& plan, int best_changes) {
    if (!Timed(plan)) return true;
    const int hard = int(plan.budget.hard_ms);
    if (plan.fixed) return ElapsedMs(plan) < hard;
    // A best move that keeps changing earns more time, a settled one less.
    const int percent = best_changes == 0 ? 70 : best_changes == 1 ? 110 : 150;
    const long long budget = (long long)plan.budget.soft_ms * percent / 100;
    return ElapsedMs(plan) < (budget < hard ? budget : hard);
}

bool HardLimitReached(const TimePlan& plan, std::uint32_t now) {
    return Timed(plan) && int(now - plan.start_ms) >= int(plan.budget.hard_ms);
}

}  // namespace strong
