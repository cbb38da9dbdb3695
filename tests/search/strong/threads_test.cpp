// The strong searcher on several threads: legal moves and an untouched game position from
// every search, a stop from another thread that ends all of them at once, and one thread's
// node counts left exactly as they were. Under the thread sanitizer (the tsan preset) these
// searches are the race check of the shared table and the stop flag.
#include <chrono>
#include <thread>

#include "bench/strong_bench_run.h"
#include "book/own/probe.h"
#include "frontend/init.h"
#include "search/searcher.h"
#include "search/strong/think.h"
#include "tests/frontend/xboard_driver.h"
#include "tests/support/engine_fixture.h"

namespace kh_test {
namespace {

class StrongThreadsTest : public EngineTest {
protected:
    void TearDown() override {
        SetSearchThreads(1);
        EngineTest::TearDown();
    }
};

TEST_F(StrongThreadsTest, EveryThreadCountPlaysLegalMovesAndLeavesThePosition) {
    const char* fens[] = {START_FEN, "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
                          "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
                          "qqqqqqqk/qqqqqqqq/8/8/8/8/QQQQQQQQ/KQQQQQQQ w - - 0 1"};
    for (int threads : {2, 4}) {
        SetSearchThreads(threads);
        for (const char* fen : fens) {
            SCOPED_TRACE(std::string(fen) + ", threads " + std::to_string(threads));
            LoadFenText(fen);
            const std::uint64_t key = hash;
            GoLimits limits;
            limits.depth = 7;
            limits.nodes = 60000;
            const SearchOutcome r = strong::Think(limits, nullptr);
            EXPECT_EQ(hash, key);
            EXPECT_EQ(ply, 0);
            EXPECT_TRUE(IsLegalMove(r.best)) << MoveToText(r.best);
        }
    }
}

// An infinite search on four threads ends when the driver raises the stop, with a move.
TEST_F(StrongThreadsTest, AStopFromAnotherThreadEndsEveryThread) {
    SetSearchThreads(4);
    LoadFenText("r1bq1rk1/pp2bppp/2n1pn2/2pp4/2PP4/2N1PN2/PP2BPPP/R1BQ1RK1 w - - 0 8");
    GoLimits limits;
    limits.infinite = true;
    SearchOutcome r;
    abort_search = false;
    std::thread search([&] { r = strong::Think(limits, nullptr); });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const auto stop = std::chrono::steady_clock::now();
    abort_search = true;
    search.join();
    const auto waited = std::chrono::steady_clock::now() - stop;
    abort_search = false;
    EXPECT_TRUE(IsLegalMove(r.best));
    EXPECT_LT(waited, std::chrono::seconds(2));
}

// Helper threads and their tables leave nothing behind that changes a later one-thread search.
TEST_F(StrongThreadsTest, OneThreadAfterManyCountsAsBefore) {
    const bench::BenchPosition p = bench::Positions()[3];
    SetSearchThreads(1);
    const long long alone = bench::RunStrongSearch(p).nodes;
    SetSearchThreads(3);
    bench::RunStrongSearch(p);
    SetSearchThreads(1);
    EXPECT_EQ(bench::RunStrongSearch(p).nodes, alone);
}

// The ini key and xboard's cores set the threads, within 1 and the machine's hardware threads.
TEST_F(StrongThreadsTest, TheIniKeyAndXboardCoresSetTheThreads) {
    const int most = MaxSearchThreads();
    const struct {
        const char* value;
        int use_default;
        int threads;
    } cases[] = {{"2", 0, std::min(2, most)}, {"0", 0, 1}, {"-3", 0, 1}, {"100000", 0, most}, {nullptr, 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(default)");
        SetSearchThreads(3);
        SetIniKey("SEARCH_THREADS", c.value, c.use_default);
        EXPECT_EQ(SearchThreads(), c.threads);
    }
    const std::string out = DriveXboard("xboard\ncores 2\n");
    EXPECT_EQ(out.find("Error"), std::string::npos) << out;
    EXPECT_EQ(SearchThreads(), std::min(2, most));
}

}  // namespace
}  // namespace kh_test
