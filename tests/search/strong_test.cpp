// The strong searcher: mates and material wins at a fixed depth, only legal moves in games it
// plays against itself, the position and node counts unchanged by repeating a search, and the
// setting that selects it.
#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "board/attack.h"
#include "book/own/probe.h"
#include "frontend/bench_command.h"
#include "frontend/init.h"
#include "search/root_moves.h"
#include "search/searcher.h"
#include "search/strong/table.h"
#include "search/strong/think.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/strong_signature.h"

namespace kh_test {
namespace {

class StrongSearch : public EngineTest {
protected:
    void TearDown() override {
        settings.search_mode = SEARCH_CLASSIC;
        EngineTest::TearDown();
    }

    static SearchOutcome SearchFen(const char* fen, int depth) {
        LoadFenText(fen);
        strong::ClearSearch();
        GoLimits limits;
        limits.depth = depth;
        return strong::Think(limits, nullptr);
    }
};

struct Tactic {
    const char* name;
    const char* fen;
    int depth;
    const char* best;  // nullptr when several moves win
    int min_score;
};

TEST_F(StrongSearch, FindsMatesAndWinsMaterial) {
    const Tactic cases[] = {
        {"mate in one", "6k1/5ppp/8/8/8/2q5/5PPP/3R2K1 w - - 0 1", 4, "d1d8", MATE_SCORE - 1},
        {"scholar's mate", "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4", 4, "h5f7",
         MATE_SCORE - 1},
        {"mate in one, Black mates", "r5k1/8/8/8/8/8/5PPP/6K1 b - - 0 1", 4, "a8a1", MATE_SCORE - 1},
        {"mate in two, king and rook", "k7/8/2K5/8/8/8/8/7R w - - 0 1", 6, nullptr, MATE_SCORE - 3},
        {"mate in two, queen sacrifice", "r1b2k1r/ppp1bppp/8/1B1Q4/5q2/2P5/PPP2PPP/R3R1K1 w - - 1 1", 6, "d5d8",
         MATE_SCORE - 3},
        {"knight fork", "r3k3/8/8/1N6/8/8/4P3/4K3 w - - 0 1", 8, "b5c7", 150},
        {"hanging queen", "4k3/8/8/3q4/8/8/3R4/4K3 w - - 0 1", 6, "d2d5", 400},
        {"queen for a rook", "6k1/pp4pp/2p5/8/3P4/2q5/P4PPP/2R3K1 w - - 0 1", 6, "c1c3", 400},
        {"knight left en prise", "5rk1/pp3ppp/8/8/2n5/8/PPQ2PPP/6K1 w - - 0 1", 6, "c2c4", 200},
        {"pawn runs to queen", "8/P7/8/8/8/8/k7/4K3 w - - 0 1", 8, nullptr, 500},
    };
    // The depths were set for the hand-written evaluation: the network scores the bare king and
    // rook lower, and its reductions reach a mate in three first.
    settings.use_network = false;
    for (const Tactic& c : cases) {
        SCOPED_TRACE(c.name);
        const SearchOutcome r = SearchFen(c.fen, c.depth);
        if (c.best) {
            EXPECT_STREQ(MoveToText(r.best), c.best);
        }
        EXPECT_GE(r.score, c.min_score);
    }
}

TEST_F(StrongSearch, NoMoveOnlyWhenThereIsNone) {
    const struct {
        const char* fen;
        int score;
    } cases[] = {
        {"R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", 0},  // mated
        {"k7/8/1Q6/8/8/8/8/7K b - - 0 1", 0},      // stalemated
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fen);
        EXPECT_EQ(SearchFen(c.fen, 5).best, 0u);
    }
    EXPECT_NE(SearchFen("7k/8/8/8/8/8/8/K7 w - - 0 1", 5).best, 0u);
}

// Games of the searcher against itself from varied openings, with searches cut short by small
// node budgets: every move it returns is legal, and the search leaves the position as it was.
TEST_F(StrongSearch, PlaysOnlyLegalMovesAndRestoresThePosition) {
    std::mt19937 random(12345);
    const char* starts[] = {START_FEN, "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
                            "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1"};
    strong::ClearSearch();
    for (const char* fen : starts) {
        LoadFenText(fen);
        for (int move = 0; move < 60; ++move) {
            if (HistRoom() < 2) break;
            GoLimits limits;
            limits.nodes = 200 + random() % 3000;
            const std::uint64_t key = hash;
            const int saved_hply = hply;
            const SearchOutcome r = strong::Think(limits, nullptr);
            ASSERT_EQ(hash, key);
            ASSERT_EQ(hply, saved_hply);
            ASSERT_EQ(ply, 0);
            if (r.best == 0) {
                GenMoves();
                for (int i = first_move[0]; i < first_move[1]; ++i) {
                    ASSERT_FALSE(MakeMove(move_stack[i].move)) << fen << " move " << move;
                }
                break;
            }
            ASSERT_TRUE(IsLegalMove(r.best)) << fen << " move " << move << ": " << MoveToText(r.best);
            ASSERT_TRUE(MakeMove(MoveFromId(r.best)));
            ply = 0;
            if (fifty >= 100) break;
        }
    }
}

// The search has a board of its own, and the root's moves, in the order of the game board's
// generator, come from a copy: the game's position, its move lists and ply included, is the
// driver's and comes back byte for byte, with every root move allowed or only some.
TEST_F(StrongSearch, WritesNothingOfTheGamePosition) {
    const std::vector<const char*> every, two = {"g1f3", "e2e4"};
    for (const std::vector<const char*>* allowed : {&every, &two}) {
        SCOPED_TRACE(allowed->size());
        LoadFenText(START_FEN);
        std::vector<std::uint32_t> ids;
        for (const char* move : *allowed) ids.push_back(ParseMove(move));
        // Whatever a driver left in the lists stays there.
        game_position.move_stack[std::size_t(first_move[0])].score = 12345;
        const auto before = std::make_unique<Position>();
        std::memcpy(before.get(), &game_position, sizeof(Position));
        RootMoveScope scope(ids);
        GoLimits limits;
        limits.depth = 5;
        const SearchOutcome r = strong::Think(limits, nullptr);
        EXPECT_EQ(std::memcmp(before.get(), &game_position, sizeof(Position)), 0);
        EXPECT_TRUE(ids.empty() || std::find(ids.begin(), ids.end(), r.best) != ids.end()) << MoveToText(r.best);
    }
}

TEST_F(StrongSearch, RepeatedSearchesCountTheSameNodes) {
    const char* fen = "r1bq1rk1/pp2bppp/2n1pn2/2pp4/2PP4/2N1PN2/PP2BPPP/R1BQ1RK1 w - - 0 8";
    const SearchOutcome first = SearchFen(fen, 8);
    const SearchOutcome second = SearchFen(fen, 8);
    EXPECT_EQ(first.nodes, second.nodes);
    EXPECT_EQ(first.best, second.best);
    EXPECT_EQ(first.score, second.score);
}

TEST_F(StrongSearch, TheIniKeyChoosesTheSearcher) {
    const struct {
        const char* value;
        int use_default;
        int mode;
    } cases[] = {
        {"strong", 0, SEARCH_STRONG}, {"classic", 0, SEARCH_CLASSIC}, {"Strong", 0, SEARCH_CLASSIC},  // names are exact
        {"fast", 0, SEARCH_CLASSIC},  {nullptr, 1, SEARCH_CLASSIC},                                   // a missing key
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(default)");
        settings.search_mode = SEARCH_STRONG - c.mode;  // start from the other value
        SetIniKey("SEARCH_MODE", c.value, c.use_default);
        EXPECT_EQ(settings.search_mode, c.mode);
    }
}

// Think, as the console and the protocol call it, hands the strong searcher's move over.
TEST_F(StrongSearch, ThinkUsesTheChosenSearcher) {
    settings.search_mode = SEARCH_STRONG;
    LoadFenText("4k3/8/8/3q4/8/8/3R4/4K3 w - - 0 1");
    settings.max_depth = 6;
    ::testing::internal::CaptureStdout();
    const std::uint32_t move = Think(THINK_XBOARD);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_STREQ(MoveToText(move), "d2d5");
    // One "depth score time nodes pv" line per iteration, the last at depth 6.
    EXPECT_NE(out.find("\n6 "), std::string::npos) << out;
    EXPECT_NE(out.find(" d2d5"), std::string::npos) << out;
}

// The node counts of the strong bench: any change to the strong search's order of work shows
// here, and nothing of the classic search can move it; nor can the Hash and Threads a player
// set, nor a table full of another game's entries.
TEST_F(StrongSearch, BenchSignatureSlow) {
    const long long expected = StrongBenchSignature();
    ASSERT_NE(expected, 0) << "tests/data/strong_bench_signature.txt";
    EXPECT_EQ(SearchBench(0).nodes, std::uint64_t(expected)) << "strong_bench --signature gives the new value";

    const int saved_mb = settings.table_mb;
    settings.table_mb = 4;
    searchers[SEARCH_STRONG].resize(settings.table_mb);
    SetSearchThreads(3);
    SearchFen("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3", 10);
    EXPECT_EQ(SearchBench(0).nodes, std::uint64_t(expected));
    EXPECT_EQ(SearchThreads(), 3);
    EXPECT_EQ(strong::tt_mb, 4);
    SetSearchThreads(1);
    settings.table_mb = saved_mb;
    searchers[SEARCH_STRONG].resize(settings.table_mb);
}

}  // namespace
}  // namespace kh_test
