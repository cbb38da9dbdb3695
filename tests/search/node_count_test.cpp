// Node counts of fixed-depth searches. The tree of a fixed-depth search from a cleared table and
// a fresh history depends on nothing but the engine, so any change to generation, ordering,
// evaluation, the table or the pruning shows up here as a different count.
#include <fstream>

#include "bench/bench_positions.h"
#include "board/perft.h"
#include "tests/support/engine_fixture.h"

namespace kh_test {
namespace {

class NodeCount : public EngineTest {};

struct Pinned {
    bench::BenchPosition position;
    int nodes, qnodes;
    const char* best;
    int score;
};

// Full-width nodes of iteration `depth` can be no more than the nodes of the whole move tree.
std::uint64_t TreeSize(const bench::BenchPosition& p) {
    bench::SetUpPosition(p);
    std::uint64_t total = 0;
    for (int d = 0; d <= p.depth; ++d) {
        ply = 0;
        total += Perft(d);
    }
    return total;
}

TEST_F(NodeCount, OnePlyVisitsEveryLegalMoveOnce) {
    // The root and one leaf per legal move; quiet leaves cost one capture-search node each.
    const bench::SearchResult r = bench::RunSearch({"start", START_FEN, 1});
    EXPECT_EQ(r.nodes, 1 + 20);
    EXPECT_EQ(r.qnodes, 20);
    EXPECT_EQ(r.best, "b1c3");  // +20 like g1f3, and generated first
    EXPECT_EQ(r.score, 20);
    // The benchmark position: 1 + its legal moves, and at least one capture-search node per leaf.
    const bench::BenchPosition bench_position{"benchmark", nullptr, 1};
    bench::SetUpPosition(bench_position);
    ply = 0;
    const int legal = int(Perft(1));
    const bench::SearchResult b = bench::RunSearch(bench_position);
    EXPECT_EQ(b.nodes, 1 + legal);
    EXPECT_GE(b.qnodes, legal);
}

TEST_F(NodeCount, FixedDepthSearchesArePinned) {
    // Plausibility: from the start a perfectly ordered four-ply tree has about 2 x 20^2 = 800
    // leaves; 2888 nodes is a few times that, as expected with only the history to order quiet
    // moves, and far below the 206604 nodes of the full tree. The tactical positions need
    // several capture-search nodes per leaf, the quiet ones fewer than one.
    const Pinned cases[] = {
        {{"start", START_FEN, 4}, 2888, 2202, "b1c3", 0},
        {{"benchmark", nullptr, 4}, 18577, 98571, "h2h4", 44},
        {{"tactical middlegame", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 3},
         2198,
         9645,
         "e2a6",
         47},
        {{"rook endgame", "8/5pk1/6p1/8/3R4/6P1/5PK1/1r6 w - - 0 40", 5}, 22747, 11023, "d4d6", 7},
        // Black promotes by taking a knight: more than a queen up, less the pawns left behind.
        {{"promotions", "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1", 4}, 1180, 1526, "g2h1q", 395},
    };
    for (const auto& c : cases) {
        const bench::SearchResult r = bench::RunSearch(c.position);
        EXPECT_EQ(r.nodes, c.nodes) << c.position.name;
        EXPECT_EQ(r.qnodes, c.qnodes) << c.position.name;
        EXPECT_EQ(r.best, c.best) << c.position.name;
        EXPECT_EQ(r.score, c.score) << c.position.name;
        EXPECT_LE(std::uint64_t(r.nodes), TreeSize(c.position)) << c.position.name;
        // The same search again in the same process: nothing may carry over.
        const bench::SearchResult again = bench::RunSearch(c.position);
        EXPECT_EQ(again.nodes, r.nodes) << c.position.name;
        EXPECT_EQ(again.qnodes, r.qnodes) << c.position.name;
        EXPECT_EQ(again.pv, r.pv) << c.position.name;
    }
}

TEST_F(NodeCount, SearchLeavesThePositionAsItFoundIt) {
    for (const auto& p : bench::Positions()) {
        bench::BenchPosition shallow = p;
        shallow.depth = 3;
        bench::SetUpPosition(shallow);
        const std::uint64_t key = hash;
        const int h = hply;
        bench::RunSearch(shallow);
        EXPECT_EQ(hash, key) << p.name;
        EXPECT_EQ(hply, h) << p.name;
        EXPECT_EQ(ply, 0) << p.name;
    }
}

TEST_F(NodeCount, BenchSignatureSlow) {
    std::ifstream in(std::string(KH_TEST_DATA) + "/bench_signature.txt");
    long long expected = -1;
    ASSERT_TRUE(in >> expected) << "tests/data/bench_signature.txt";
    long long signature = 0;
    for (const auto& p : bench::Positions()) {
        const bench::SearchResult r = bench::RunSearch(p);
        signature += r.nodes + r.qnodes;
    }
    EXPECT_EQ(signature, expected) << "search_bench --signature gives the new value";
}

}  // namespace
}  // namespace kh_test
