// The budget each searcher takes from a driver's limits, pinned case by case: a tiny clock
// without increment, the last move before the control, a fixed time below the overhead, a
// harness's cap, and the limits that leave the time open.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "search/classic/classic_time.h"
#include "search/searcher.h"
#include "search/strong/time_plan.h"
#include "search/think.h"

namespace kh_test {
namespace {

GoLimits Clock(std::int64_t left, std::int64_t increment = 0, int moves_to_go = 0) {
    GoLimits l;
    l.time_left_ms = left;
    l.increment_ms = increment;
    l.moves_to_go = moves_to_go;
    l.overhead_ms = 30;
    return l;
}

GoLimits MoveTime(std::int64_t ms) {
    GoLimits l;
    l.move_time_ms = ms;
    l.overhead_ms = 30;
    return l;
}

GoLimits Infinite() {
    GoLimits l;
    l.infinite = true;
    return l;
}

struct Case {
    const char* what;
    GoLimits limits;
    int time_cap;  // the harness's think_time_cap
    TimeBudget classic, strong;
};

TEST(TimeBudget, EachSearcherPlansItsMoveFromTheLimits) {
    constexpr std::uint32_t U = UNLIMITED_MS;
    // A clock of 30 ms with 30 ms of overhead leaves a millisecond; the last move before the
    // control keeps a quarter (classic) or a fifth (strong) of the clock back; a fixed time keeps
    // a few milliseconds, or a quarter of a time below the overhead.
    const Case cases[] = {
        {"30 ms, no increment", Clock(30), INT_MAX, {1, 1}, {1, 1}},
        {"1 s, no increment", Clock(1000), INT_MAX, {16, 96}, {32, 128}},
        {"1 min + 1 s", Clock(60000, 1000), INT_MAX, {1374, 8247}, {2749, 10996}},
        {"movestogo 1 with 10 s", Clock(10000, 0, 1), INT_MAX, {2492, 7477}, {7976, 7976}},
        {"movestogo 40 with 10 s", Clock(10000, 0, 40), INT_MAX, {124, 747}, {249, 996}},
        {"movetime 20, below the overhead", MoveTime(20), INT_MAX, {15, 15}, {15, 15}},
        {"movetime 1000", MoveTime(1000), INT_MAX, {995, 995}, {970, 970}},
        {"1 min capped at 50 ms", Clock(60000), 50, {50, 50}, {50, 50}},
        {"infinite", Infinite(), INT_MAX, {U, U}, {U, U}},
        {"infinite capped at 50 ms", Infinite(), 50, {50, 50}, {50, 50}},
        {"no limits at all", GoLimits{}, INT_MAX, {U, U}, {U, U}},
    };
    const int saved_cap = settings.think_time_cap;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        settings.think_time_cap = c.time_cap;
        const TimeBudget classic = ClassicBudget(c.limits), strong = strong::Budget(c.limits);
        EXPECT_EQ(classic.soft_ms, c.classic.soft_ms);
        EXPECT_EQ(classic.hard_ms, c.classic.hard_ms);
        EXPECT_EQ(strong.soft_ms, c.strong.soft_ms);
        EXPECT_EQ(strong.hard_ms, c.strong.hard_ms);
        // Whatever the limits, no iteration may start after the running one is to stop.
        EXPECT_LE(classic.soft_ms, classic.hard_ms);
        EXPECT_LE(strong.soft_ms, strong.hard_ms);
    }
    settings.think_time_cap = saved_cap;
}

}  // namespace
}  // namespace kh_test
