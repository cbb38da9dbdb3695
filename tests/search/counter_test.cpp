// Counters that a long search or a long session carries past 2^31: they keep counting exactly
// and print in full.
#include <climits>
#include <string>

#include "tests/support/engine_fixture.h"

namespace kh_test {
namespace {

class Counters : public EngineTest {
protected:
    void TearDown() override {
        ClearTTStats();
        EngineTest::TearDown();
    }
};

// A search that starts with both node counters just below 2^31 counts on past it: the counts
// grow by exactly what the same search counts from zero.
TEST_F(Counters, NodeCountsPassTwoToTheThirtyOne) {
    const char* fen = "r1bqkbnr/1ppp1ppp/p1n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 0 4";
    LoadFenText(fen);
    FreshSearch();
    ClearTT();
    const int score = Search(3, -INFINITE_SCORE, INFINITE_SCORE);
    const std::int64_t n = nodes, q = qnodes;
    ASSERT_GT(q, 0);

    LoadFenText(fen);
    FreshSearch();
    ClearTT();
    const std::int64_t offset = INT_MAX - 1;
    nodes = qnodes = offset;
    EXPECT_EQ(Search(3, -INFINITE_SCORE, INFINITE_SCORE), score);
    EXPECT_EQ(nodes, offset + n);
    EXPECT_EQ(qnodes, offset + q);
    EXPECT_EQ(nodes + qnodes, 2 * offset + n + q);
}

TEST_F(Counters, TableStatisticsPrintPastTwoToTheThirtyOne) {
    tt_peeks = 7000000001;
    tt_hits = 2147483648;
    tt_misses = 4852516353;
    ::testing::internal::CaptureStdout();
    PrintTTStats();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "TTablePeeks: 7000000001, TTableHits: 2147483648, TTableMisses: 4852516353\n");
    LoadFenText(START_FEN);
    settings.max_depth = 2;
    Think(THINK_QUIET);
    EXPECT_GT(tt_peeks, 7000000001);
    EXPECT_EQ(tt_peeks, tt_hits + tt_misses);
}

}  // namespace
}  // namespace kh_test
