// The search limits the protocol's st, sd, time and level lines set, read through the driver
// itself: the lines go in, the driver ends at the end of its input, and the limits are read.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "frontend/limits.h"
#include "search/think.h"
#include "tests/support/engine_fixture.h"
#include "xboard_driver.h"

namespace {

class ProtocolLimits : public kh_test::EngineTest {
protected:
    void SetUp() override {
        kh_test::EngineTest::SetUp();
        saved_depth_ = settings.max_depth;
        saved_fixed_ = settings.fixed_depth;
        settings.fixed_depth = 0;
    }
    void TearDown() override {
        settings.fixed_depth = saved_fixed_;
        settings.max_depth = saved_depth_;
        kh_test::EngineTest::TearDown();
    }

    static void Drive(const std::string& lines) { kh_test::DriveXboard(lines); }

private:
    int saved_depth_ = 0;
    int saved_fixed_ = 0;
};

TEST_F(ProtocolLimits, LinesSetTimeAndDepth) {
    struct Case {
        const char* lines;
        int max_time;
        int max_depth;
        int fixed_depth;
    };
    // Each case starts from max_time 1234 and max_depth 7.
    const Case cases[] = {
        {"st 10\n", 10000, 10000, 0},
        {"sd 4\n", 1000000, 4, 1},
        {"sd 4\ntime 6000\n", 3000, 4, 1},
        {"level 40 5 2\ntime 6000\n", 5000, 32, 0},  // increment 2 s plus a twentieth of 60 s
        {"time 100\n", 50, 32, 0},
        {"time 105\n", 50, 32, 0},  // whole multiples of 10 ms
        // An increment larger than the clock left: never more than half of what remains.
        {"level 0 0 10\ntime 500\n", 2500, 32, 0},
        {"level 0 0 10\ntime 0\n", 0, 32, 0},
        // Without a number the budget stays as it was; only the depth changes.
        {"st\n", 1234, 10000, 0},
        {"st x\n", 1234, 10000, 0},
        {"sd\n", 1000000, 7, 1},
        {"time\n", 0, 32, 0},
        // Out of range: a depth below 1 would search nothing; times stay non-negative and bounded.
        {"sd 0\n", 1000000, 1, 1},
        {"sd -3\n", 1000000, 1, 1},
        {"sd 99999999999\n", 1000000, 10000, 1},
        {"st -5\n", 0, 10000, 0},
        {"st 99999999999\n", 1000000000, 10000, 0},
        {"time -100\n", 0, 32, 0},
        {"level 0 0 99999999999\ntime 99999999999\n", 2000000000, 32, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        settings.max_time = 1234;
        settings.max_depth = 7;
        settings.fixed_depth = 0;
        Drive(c.lines);
        EXPECT_EQ(settings.max_time, c.max_time);
        EXPECT_EQ(settings.max_depth, c.max_depth);
        EXPECT_EQ(settings.fixed_depth, c.fixed_depth);
    }
}

// xboard writes clocks with seconds as M:SS bases and decimal increments (-tc 0:15 -inc 0.5 sends
// "level 0 0:15 0.5"); they count to the millisecond. Every other level keeps its old budget.
TEST_F(ProtocolLimits, LevelBudgets) {
    struct Case {
        const char* lines;
        int max_time;
    };
    const Case cases[] = {
        {"level 0 0:15 0.5\ntime 1500\n", 500 + 750},
        {"level 0 0:30 5\ntime 3000\n", 5000 + 1500},
        {"level 40 5 2.5\ntime 6000\n", 2500 + 3000},
        {"level 0 0:15 0.125\ntime 1000\n", 125 + 500},
        {"level 0 0:15 0.1239\ntime 1000\n", 123 + 500},  // past the millisecond: dropped
        {"level 0 0:15 0.5\ntime 60\n", 300},             // still never more than half the clock
        {"level 0 0:15 -0.5\ntime 1000\n", 500},          // no negative increment
        {"level 40 0:30\ntime 3000\n", 1500},
        // The base stands for the clock until a time line reports one.
        {"level 0 2:30 0\ntime\n", 7500},
        {"level 0 1:05 0\ntime\n", 3250},
        // The old forms, as they always were: a plain base is taken as it stands, conversion
        // stops at anything that is no number, and a missing increment keeps the last one.
        {"level 0 5 0\ntime\n", 0},
        {"level 40 5 2\ntime 6000\n", 2000 + 3000},
        {"level 0 1: 3\ntime 1000\n", 500},
        {"level 0 0:15 0.5\nlevel 0 1\ntime 1000\n", 500 + 500},
        {"level 0 0:15 0.5\nlevel 0 1 0\ntime 1000\n", 500},
        {"level 40 5 2.\ntime 6000\n", 2000 + 3000},
        {"level 40 5 x2.5\ntime 6000\n", 3000},
        // Seconds of any length are bounded like the minutes: the longest clock, not an overflow.
        {"level 0 1:99999999999999999999 0\ntime\n", 1000000000},
        {"level 0 -1:99999999999999999999 0\ntime\n", (20000000 - 60) * 100 / 2},
        {"level 0 99999999999:99999999999 0\ntime\n", 1000000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        settings.max_time = 1234;
        Drive(c.lines);
        EXPECT_EQ(settings.max_time, c.max_time);
    }
}

// Whichever searcher thinks, the lines become one search's limits: st's fixed time before the
// clock, the clock before max_time, the depth within the per-ply tables and a harness's cap.
TEST_F(ProtocolLimits, LinesBecomeOneSearchsLimits) {
    struct Case {
        const char* lines;
        int depth_cap;  // the harness's think_depth_cap
        int depth;
        std::int64_t move_time_ms, time_left_ms, increment_ms;
    };
    // Each case starts from max_time 1234, max_depth 7 and no clock.
    const Case cases[] = {
        {"", MAX_PLY, 7, 1234, -1, 0},
        {"st 10\n", MAX_PLY, MAX_PLY, 10000, -1, 0},
        {"sd 4\n", MAX_PLY, 4, 1000000, -1, 0},
        {"sd 10\n", 3, 3, 1000000, -1, 0},
        {"level 40 5 2\ntime 6000\n", MAX_PLY, MAX_PLY, -1, 60000, 2000},
        {"st 2\ntime 6000\n", MAX_PLY, MAX_PLY, 2000, -1, 0},
        {"level 0 0 10\ntime 0\n", MAX_PLY, MAX_PLY, -1, 0, 10000},
        // A time per move of 0 is the least there is, not none.
        {"st 0\n", MAX_PLY, MAX_PLY, 1, -1, 0},
        {"level 0 0 99999999999\ntime 99999999999\n", MAX_PLY, MAX_PLY, -1, 2000000000, 100000000},
    };
    const Settings start = settings;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        settings = start;
        settings.max_time = 1234;
        settings.max_depth = 7;
        settings.fixed_depth = 0;
        settings.think_depth_cap = c.depth_cap;
        Drive(c.lines);
        const GoLimits l = GameLimits();
        EXPECT_EQ(l.depth, c.depth);
        EXPECT_EQ(l.move_time_ms, c.move_time_ms);
        EXPECT_EQ(l.time_left_ms, c.time_left_ms);
        EXPECT_EQ(l.increment_ms, c.increment_ms);
        EXPECT_EQ(l.overhead_ms, settings.move_overhead_ms);
        EXPECT_FALSE(l.infinite);
        EXPECT_EQ(l.nodes, 0u);
    }
}

// Once sd has been received, time changes only the budget, for the rest of the run.
TEST_F(ProtocolLimits, FixedDepthOutlivesNewGames) {
    settings.max_depth = 7;
    Drive("sd 3\nnew\nst 2\nsd 5\nnew\ntime 2000\n");
    EXPECT_EQ(settings.max_depth, 5);
    EXPECT_EQ(settings.max_time, 1000);
    EXPECT_EQ(settings.fixed_depth, 1);
}

}  // namespace
