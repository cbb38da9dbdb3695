#include "search/classic/classic_time.h"

#include <algorithm>

#include "search/think.h"

namespace {

constexpr std::int64_t MOVES_LEFT_GUESS = 30;  // the rest of the game, when no count was given
constexpr std::int64_t MOVES_LEFT_CAP = 40;
constexpr std::int64_t MOVE_TIME_MARGIN_MS = 5;

// A budget is at least a millisecond and at most "unlimited".
std::uint32_t BudgetMs(std::int64_t ms) { return std::uint32_t(std::clamp<std::int64_t>(ms, 1, UNLIMITED_MS)); }

// Each iteration of a full-width search costs several times the one before, so an iteration
// begun late in the target would only be abandoned: the soft limit stops iterating at half
// the target, and the hard limit allows three targets for the one that is running, but never
// more than a third of the clock (three quarters when this is the last move before the control).
TimeBudget FromClock(const GoLimits& l) {
    const std::int64_t left = std::max<std::int64_t>(0, l.time_left_ms - l.overhead_ms);
    const std::int64_t moves =
        l.moves_to_go > 0 ? std::min<std::int64_t>(l.moves_to_go, MOVES_LEFT_CAP) : MOVES_LEFT_GUESS;
    const std::int64_t increment = std::max<std::int64_t>(0, l.increment_ms);
    const std::int64_t target = std::min(left / moves + increment * 3 / 4, left / 2);
    const std::int64_t ceiling = moves == 1 ? left * 3 / 4 : left / 3;
    const std::uint32_t hard = BudgetMs(std::min(target * 3, ceiling));
    return TimeBudget{std::min(BudgetMs(target / 2), hard), hard};
}

TimeBudget UncappedBudget(const GoLimits& l) {
    if (l.infinite) return TimeBudget{UNLIMITED_MS, UNLIMITED_MS};
    if (l.move_time_ms >= 0) {
        // A fixed time is the interface's own measure of the move, lag included, so only a few
        // milliseconds of the overhead are kept back: the move comes just before the time is up.
        const std::uint32_t t = BudgetMs(l.move_time_ms - std::min<std::int64_t>(l.overhead_ms, MOVE_TIME_MARGIN_MS));
        return TimeBudget{t, t};
    }
    if (l.time_left_ms >= 0) return FromClock(l);
    return TimeBudget{UNLIMITED_MS, UNLIMITED_MS};
}

}  // namespace

// A harness's cap on every search's time holds under a driver's limits too.
TimeBudget ClassicBudget(const GoLimits& l) {
    const TimeBudget b = UncappedBudget(l);
    const std::uint32_t cap = BudgetMs(settings.think_time_cap);
    return TimeBudget{std::min(b.soft_ms, cap), std::min(b.hard_ms, cap)};
}
