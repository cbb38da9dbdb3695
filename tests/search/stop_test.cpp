// Stopping a search early: a stop asked by another thread, and the hard time limit that also
// holds inside the first iteration and the capture search. Either way Think answers with a legal
// root move while there is one, and leaves the position as it found it.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "book/own/probe.h"
#include "search/searcher.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/stepping_clock.h"

namespace kh_test {
namespace {

// Crowded boards whose first iteration alone runs for minutes: every leaf opens a capture
// search over dozens of queens.
constexpr const char* NINE_QUEENS = "rnbqkbnr/qqqqqqqq/8/8/8/8/QQQQQQQQ/RNBQKBNR w - - 0 1";
constexpr const char* FIFTEEN_QUEENS = "qqqqkqqq/qqqqqqqq/8/8/8/8/QQQQQQQQ/QQQQKQQQ w - - 0 1";
// Both kings in a corner behind fifteen queens: nearly every move gives check.
constexpr const char* CHECKING_QUEENS = "qqqqqqqk/qqqqqqqq/8/8/8/8/QQQQQQQQ/KQQQQQQQ w - - 0 1";

// A search that ignored its stop would hang the test run; this ends it with a message instead.
// The bound is generous on purpose: it catches a search that never stops, not a slow one.
class Watchdog {
public:
    explicit Watchdog(const char* what) : what_(what), thread_([this] { Watch(); }) {}
    ~Watchdog() {
        done_ = true;
        thread_.join();
    }

private:
    void Watch() {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (!done_) {
            if (std::chrono::steady_clock::now() > end) {
                std::fprintf(stderr, "%s: the search did not stop\n", what_);
                std::_Exit(1);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    const char* what_;
    std::atomic<bool> done_{false};
    std::thread thread_;
};

class Stopping : public EngineTest {
protected:
    void TearDown() override {
        abort_search = false;
        EngineTest::TearDown();
    }

    // Thinks on the position and checks what every stopped search must guarantee.
    void ThinkAndCheck(const char* fen, bool expect_move) {
        LoadFenText(fen);
        const std::uint64_t key = hash;
        const int start_hply = hply;
        move = Think(THINK_QUIET);
        EXPECT_EQ(hash, key) << fen;
        EXPECT_EQ(hply, start_hply) << fen;
        EXPECT_EQ(ply, 0) << fen;
        if (expect_move) {
            ASSERT_NE(move, 0u) << fen;
            EXPECT_EQ(IsLegalMove(move), 1) << fen << " " << Text(move);
        } else {
            EXPECT_EQ(move, 0u) << fen;
        }
    }

    std::uint32_t move = 0;  // what the last ThinkAndCheck answered
};

TEST_F(Stopping, AStopBeforeTheSearchGivesTheFirstLegalRootMove) {
    struct Case {
        const char* fen;
        const char* move;  // "-" when there is none
    } cases[] = {
        {START_FEN, "a2a3"},
        // In check along the first rank: e1f1 and e1d1 come first in the list but stay in check.
        {"4k3/8/8/8/8/8/8/r3K3 w - - 0 1", "e1e2"},
        {"7k/6Q1/5K2/8/8/8/8/8 b - - 0 1", "-"},  // mated
        {"7k/8/6Q1/5K2/8/8/8/8 b - - 0 1", "-"},  // stalemated
    };
    settings.max_depth = 5;
    for (const Case& c : cases) {
        abort_search = true;
        ThinkAndCheck(c.fen, c.move[0] != '-');
        EXPECT_EQ(Text(move), c.move) << c.fen;
        // The stop is seen at the very first node, before any move is made.
        EXPECT_EQ(nodes, 1) << c.fen;
        EXPECT_EQ(qnodes, 0) << c.fen;
    }
}

TEST_F(Stopping, AStopPrintsNoIterationAndNoSummary) {
    abort_search = true;
    LoadFenText(START_FEN);
    settings.max_depth = 3;
    ::testing::internal::CaptureStdout();
    Think(THINK_CONSOLE);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "ply  time    nodes   qnodes    total    score  pv\n");
}

// The other thread's stop reaches a search deep inside a capture search of its first iteration.
TEST_F(Stopping, AStopFromAnotherThreadEndsALongSearch) {
    Watchdog watchdog("stop from another thread");
    settings.max_time = 1000000000;
    settings.max_depth = MAX_PLY;
    std::thread stopper([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        abort_search = true;
    });
    ThinkAndCheck(NINE_QUEENS, true);
    stopper.join();
    EXPECT_EQ(stop_search, 1);
}

// With a budget of a tenth of a second the first iteration of these positions would run for
// minutes; the hard limit cuts it and a legal move comes all the same. (The console test runs
// them at st 1 through the binary.)
TEST_F(Stopping, TheHardLimitCutsACrowdedFirstIteration) {
    for (const char* fen : {NINE_QUEENS, FIFTEEN_QUEENS}) {
        Watchdog watchdog(fen);
        settings.max_time = 100;
        settings.max_depth = 10000;
        ThinkAndCheck(fen, true);
        EXPECT_EQ(stop_search, 1) << fen;
    }
}

// With no budget at all even iteration 1 of an ordinary position is cut: its first node sees
// the clock past the budget, and the first legal move answers.
TEST_F(Stopping, NoBudgetGivesTheFirstLegalMove) {
    settings.max_time = 0;
    settings.max_depth = 10000;
    ThinkAndCheck(START_FEN, true);
    EXPECT_EQ(Text(move), "a2a3");
    EXPECT_EQ(stop_search, 1);
}

// On crowded boards the first iteration alone outlasts any small budget. Every driver of both
// searchers stops it at the budget itself, not at a multiple of it or a floor: on the stepping
// clock each read is a millisecond, so the time a search takes is exact, and a few reads past
// the budget are the unwinding.
TEST_F(Stopping, TheFirstIterationOfACrowdedBoardEndsAtTheBudget) {
    struct Case {
        const char* searcher;
        GoLimits limits;  // under UCI; the console and the protocol take max_time
        int max_time;
        std::uint32_t budget;  // what the searcher may spend of those
    };
    auto clock = [](std::int64_t left) {
        GoLimits l;
        l.time_left_ms = left;
        return l;
    };
    auto fixed = [](std::int64_t ms) {
        GoLimits l;
        l.move_time_ms = ms;
        return l;
    };
    const Case cases[] = {
        {"classic", clock(30), 30, 30},   {"strong", clock(30), 30, 30},     {"classic", fixed(20), 20, 20},
        {"strong", fixed(20), 20, 20},    {"classic", fixed(500), 500, 500}, {"strong", fixed(500), 500, 500},
        {"strong", clock(100), 100, 100},
    };
    constexpr std::uint32_t UNWINDING = 4;
    const int saved_mode = settings.search_mode;
    for (const char* fen : {NINE_QUEENS, FIFTEEN_QUEENS, CHECKING_QUEENS}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(fen) + " " + c.searcher + " " + std::to_string(c.max_time));
            Watchdog watchdog(fen);
            SteppingClock steps;
            // The console's and the protocol's Think.
            settings.search_mode = std::string(c.searcher) == "strong" ? SEARCH_STRONG : SEARCH_CLASSIC;
            settings.max_time = c.max_time;
            settings.max_depth = 10000;
            std::uint32_t start = steps.Now();
            ThinkAndCheck(fen, true);
            EXPECT_LE(steps.Now() - start, std::uint32_t(c.max_time) + UNWINDING);
            // UCI's searcher, with the interface's overhead.
            LoadFenText(fen);
            start = steps.Now();
            const SearchOutcome out = FindSearcher(c.searcher)->go(c.limits, nullptr);
            EXPECT_LE(steps.Now() - start, c.budget + UNWINDING);
            EXPECT_EQ(IsLegalMove(out.best), 1) << Text(out.best);
            EXPECT_EQ(ply, 0);
        }
    }
    settings.search_mode = saved_mode;
}

// A search of a few hundred nodes never reaches a poll of the clock: the readings its own
// reports take (an iteration's line, a window's failure, even where the console prints no such
// line) are all it sees of the time, and one that shows the hard limit passed must end it. The
// search fuzz target found a pair that went on for seven readings past the limit: a kingless
// board of queens with a pawn about to promote, searched with the console's output, then the
// reply searched on the table the first search left.
TEST_F(Stopping, ASearchTooSmallToPollTheClockEndsAtItsBudget) {
    constexpr int BUDGET = 11;
    constexpr std::uint32_t UNWINDING = 4;
    const int saved_mode = settings.search_mode;
    for (const int mode : {SEARCH_CLASSIC, SEARCH_STRONG}) {
        settings.search_mode = mode;
        settings.max_time = BUDGET;
        settings.max_depth = 16;
        LoadFenText("qq/QQQP/ w");
        for (int search = 0; search < 2; ++search) {
            SCOPED_TRACE(std::to_string(mode) + " search " + std::to_string(search));
            std::uint32_t answer = 0, took = 0;
            {
                SteppingClock steps;
                const std::uint32_t start = steps.Now();
                ::testing::internal::CaptureStdout();
                answer = Think(THINK_CONSOLE);
                ::testing::internal::GetCapturedStdout();
                took = steps.Now() - start;
            }
            EXPECT_LE(took, BUDGET + UNWINDING);
            ASSERT_EQ(IsLegalMove(answer), 1) << Text(answer);
            ASSERT_TRUE(MakeMove(MoveFromId(answer)));
            ply = 0;
        }
    }
    settings.search_mode = saved_mode;
}

// Under UCI the strong searcher reads the clock at each root move to keep its first second
// quiet; on a board of sixty root moves whose search never polls the clock those readings
// alone pass the budget, and the one that does must end the search.
TEST_F(Stopping, TheRootMovesReadingsEndAnUnpolledSearchAtItsBudget) {
    constexpr std::uint32_t BUDGET = 11, UNWINDING = 4;
    GoLimits limits;
    limits.move_time_ms = BUDGET;
    limits.root_move = [](std::uint32_t, int) {};
    LoadFenText("qq/QQQP/ w");
    for (int search = 0; search < 2; ++search) {
        SCOPED_TRACE(search);
        SearchOutcome out{};
        std::uint32_t took = 0;
        {
            SteppingClock steps;
            const std::uint32_t start = steps.Now();
            out = FindSearcher("strong")->go(limits, nullptr);
            took = steps.Now() - start;
        }
        EXPECT_LE(took, BUDGET + UNWINDING);
        ASSERT_EQ(IsLegalMove(out.best), 1) << Text(out.best);
        ASSERT_TRUE(MakeMove(MoveFromId(out.best)));
        ply = 0;
    }
}

}  // namespace
}  // namespace kh_test
