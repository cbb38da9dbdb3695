// The alpha-beta search: mate and draw scores, the history table, the principal-variation bonus
// and the order in which moves are tried.
#include "board/attack.h"
#include "eval/eval.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/engine_output.h"

namespace kh_test {
namespace {

constexpr int FULL = INFINITE_SCORE;

class AlphaBeta : public EngineTest {
protected:
    int SearchFen(const char* fen, int depth, int alpha = -FULL, int beta = FULL) {
        LoadFenText(fen);
        FreshSearch();
        return Search(depth, alpha, beta);
    }
};

struct Scored {
    const char* name;
    const char* fen;
    int depth;
    int score;
    const char* best;  // "-" when there is no move
};

TEST_F(AlphaBeta, MateAndDrawScores) {
    const Scored cases[] = {
        // Ra8 mates: Black is mated at ply 1 (-9999), the root gets +9999.
        {"mate in one", "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 2, 9999, "a1a8"},
        {"mate in one, Black mates", "r5k1/8/8/8/8/8/5PPP/6K1 b - - 0 1", 2, 9999, "a8a1"},
        // Kb6 (or Kc7) and Rh8: the mated side stands at ply 3 with -9997.
        {"mate in two", "k7/8/2K5/8/8/8/8/7R w - - 0 1", 4, 9997, nullptr},
        // Already mated at the root: 0 - 10000.
        {"mated at the root", "R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", 3, -10000, "-"},
        {"stalemate at the root", "k7/8/1Q6/8/8/8/8/7K b - - 0 1", 3, 0, "-"},
        // A bishop down, White's only way out is Kc7, which leaves Black without a move.
        {"stalemate at ply 1", "k6b/p5p1/P2K2P1/8/8/8/8/8 w - - 0 1", 2, 0, "d6c7"},
        // 100 half-moves and a legal move: a draw once the moves have been searched.
        {"fifty moves at the root", "4k3/8/8/8/8/8/8/3QK3 w - - 100 60", 3, 0, nullptr},
        // Every quiet move reaches 100 in the child; the queen is worth nothing any more.
        {"fifty moves reached in the tree", "4k3/8/8/8/8/8/8/3QK3 w - - 99 60", 2, 0, nullptr},
        // ... but the mate played on the hundredth half-move is still a mate.
        {"mate on the hundredth half-move", "6k1/5ppp/8/8/8/8/8/R5K1 w - - 99 60", 2, 9999, "a1a8"},
        {"mated with the count at 100", "R5k1/5ppp/8/8/8/8/8/6K1 b - - 100 60", 2, -10000, "-"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SearchFen(c.fen, c.depth), c.score) << c.name;
        if (c.best) {
            EXPECT_EQ(Text(pv[0][0]), c.best) << c.name;
        }
        EXPECT_EQ(ply, 0) << c.name;
    }
}

TEST_F(AlphaBeta, QueenIsWorthSomethingWithoutTheCount) {
    // Control for the fifty-move cases: the same queen, a fresh count.
    EXPECT_GT(SearchFen("4k3/8/8/8/8/8/8/3QK3 w - - 0 60", 2), 900);
}

TEST_F(AlphaBeta, MateScoreIsReportedByThink) {
    LoadFenText("k7/8/2K5/8/8/8/8/7R w - - 0 1");
    settings.max_depth = 4;
    ::testing::internal::CaptureStdout();
    Think(THINK_CONSOLE);
    const auto lines = ParseIterations(::testing::internal::GetCapturedStdout());
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_LT(lines[2].score, 9000);  // three plies cannot see the mate
    EXPECT_EQ(lines[3].score, 9997);
    EXPECT_EQ(lines[3].pv.size(), 3 * 5 - 1u) << lines[3].pv;  // three moves to the mate
}

TEST_F(AlphaBeta, RepetitionInsideTheTreeIsADraw) {
    Play({"g1f3", "g8f6", "f3g1", "f6g8"});
    // The start position again, four plies on: as an inner node it is a draw found before
    // any move is generated.
    FreshSearch();
    ply = 1;
    first_move[1] = first_move[0];
    EXPECT_EQ(Search(3, -FULL, FULL), 0);
    EXPECT_EQ(nodes, 1);
    EXPECT_EQ(qnodes, 0);
    ply = 0;
    // At the root the same position is searched like any other.
    FreshSearch();
    Search(2, -FULL, FULL);
    EXPECT_GT(nodes, 20);
    EXPECT_NE(pv[0][0], 0u);
}

TEST_F(AlphaBeta, HistoryRisesOnlyWhenAlphaRises) {
    // Depth 1 from the start: the first move, a2a3, raises alpha from the root window; the
    // knights raise it further (b1c3 to +20); the rest never beat that.
    EXPECT_EQ(SearchFen(START_FEN, 1), 20);
    EXPECT_EQ(Text(pv[0][0]), "b1c3");
    int total = 0;
    for (const auto& row : history)
        for (int v : row) total += v;
    EXPECT_EQ(history[8][16], 1);  // a2a3
    EXPECT_EQ(history[1][18], 1);  // b1c3
    EXPECT_EQ(history[6][21], 0);  // g1f3 only ties
    EXPECT_EQ(total, 2);

    // A window the first move already beats: the cut-off leaves the table untouched.
    EXPECT_EQ(SearchFen(START_FEN, 1, -FULL, -FULL + 1), -FULL + 1);
    for (const auto& row : history)
        for (int v : row) EXPECT_EQ(v, 0);
    EXPECT_EQ(nodes, 2);  // the root and its first child
}

TEST_F(AlphaBeta, HistoryRisesByTheRemainingDepth) {
    // The capture of the loose queen is tried first and raises alpha at the root; no other
    // node of these trees can play d1d5.
    const char* fen = "4k3/8/8/3q4/8/8/8/3RK3 w - - 0 1";
    SearchFen(fen, 2);
    EXPECT_EQ(Text(pv[0][0]), "d1d5");
    EXPECT_EQ(history[3][35], 2);
    SearchFen(fen, 1);
    EXPECT_EQ(history[3][35], 1);
}

TEST_F(AlphaBeta, EqualScoresKeepListOrder) {
    // Knight moves b1c3 and g1f3 both score +20 at depth 1; b1c3 is generated first.
    SearchFen(START_FEN, 1);
    EXPECT_EQ(Text(pv[0][0]), "b1c3");
    // For Black likewise: b8 comes before g8 in the list (squares from a1 upwards).
    SearchFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1", 1);
    EXPECT_EQ(Text(pv[0][0]), "b8c6");
}

struct Pick {
    std::vector<int> scores;
    int from;
    int picked;  // index whose entry lands at `from`
};

TEST_F(AlphaBeta, PickTakesTheFirstHighestScore) {
    const Pick cases[] = {
        {{5, 7, 7, 3}, 0, 1},
        {{5, 7, 7, 3}, 2, 2},
        {{1, 2, 3, 4}, 1, 3},
        {{0, 0, 0}, 0, 0},
        // Nothing above the picker's starting maximum: the entry in place stays.
        {{-30000, -20000, -25000}, 0, 0},
        {{-30000, -19999, -25000}, 0, 1},
    };
    for (const auto& c : cases) {
        ply = 0;
        first_move[0] = 0;
        first_move[1] = int(c.scores.size());
        for (std::size_t i = 0; i < c.scores.size(); ++i)
            move_stack[i] = GenMove{Move{std::uint8_t(i), std::uint8_t(i + 8), 0, 0}, c.scores[i]};
        PickMove(c.from);
        EXPECT_EQ(move_stack[c.from].move.from, c.picked);
        EXPECT_EQ(move_stack[c.from].score, c.scores[std::size_t(c.picked)]);
        if (c.picked != c.from) {
            EXPECT_EQ(move_stack[c.picked].move.from, c.from) << "swapped, not shifted";
        }
    }
}

TEST_F(AlphaBeta, PreviousLineIsSearchedFirst) {
    LoadFenText(START_FEN);
    FreshSearch();
    follow_pv = 1;
    pv[0][0] = ParseMove("h2h4");
    ply = 0;
    Search(1, -FULL, FULL);
    // The root list keeps the order in which it was tried.
    EXPECT_EQ(Text(MoveId(move_stack[first_move[0]].move)), "h2h4");
    EXPECT_EQ(move_stack[first_move[0]].score, PV_BONUS);
    EXPECT_EQ(follow_pv, 1);
    EXPECT_EQ(Text(pv[0][0]), "b1c3");  // the bonus orders, it does not score
}

TEST_F(AlphaBeta, LineEndsWhereItsMoveIsMissing) {
    LoadFenText(START_FEN);
    // A root move that the list does not hold: no bonus anywhere, the flag drops at the root.
    FreshSearch();
    follow_pv = 1;
    pv[0][0] = ParseMove("e2e4") + 1;  // e2e4 with the wrong from-square
    ply = 0;
    Search(2, -FULL, FULL);
    EXPECT_EQ(follow_pv, 0);
    EXPECT_EQ(Text(MoveId(move_stack[first_move[0]].move)), "a2a3");

    // The root move is there but the reply is not: the flag drops one ply down.
    FreshSearch();
    follow_pv = 1;
    pv[0][0] = ParseMove("e2e4");
    pv[0][1] = ParseMove("e2e4");  // not a Black move
    ply = 0;
    Search(2, -FULL, FULL);
    EXPECT_EQ(follow_pv, 0);
    EXPECT_EQ(Text(MoveId(move_stack[first_move[0]].move)), "e2e4");
}

TEST_F(AlphaBeta, PositionIsRestoredAfterTheSearch) {
    const char* fen = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
    LoadFenText(fen);
    const std::uint64_t key = hash;
    const auto squares = board;
    const int h = hply, f = fifty, c = castle, e = ep;
    FreshSearch();
    Search(3, -FULL, FULL);
    EXPECT_EQ(hash, key);
    EXPECT_EQ(hply, h);
    EXPECT_EQ(ply, 0);
    EXPECT_EQ(fifty, f);
    EXPECT_EQ(castle, c);
    EXPECT_EQ(ep, e);
    EXPECT_EQ(side, WHITE);
    for (int sq = 0; sq < 64; ++sq) {
        EXPECT_EQ(board[sq].piece, squares[sq].piece) << sq;
        EXPECT_EQ(board[sq].color, squares[sq].color) << sq;
    }
}

TEST_F(AlphaBeta, FailHardBounds) {
    // The score of a position is v; any window is answered with v clipped to its edges.
    const char* fen = "r1bqkbnr/1ppp1ppp/p1n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 0 4";
    const int v = SearchFen(fen, 2);
    ClearTT();
    EXPECT_EQ(SearchFen(fen, 2, v - 50, v + 50), v);
    ClearTT();
    EXPECT_EQ(SearchFen(fen, 2, v + 1, v + 40), v + 1);
    ClearTT();
    EXPECT_EQ(SearchFen(fen, 2, v - 40, v - 1), v - 1);
}

TEST_F(AlphaBeta, DeepLinesStayInsideThePlyTables) {
    // A long forced capture chain and a deep iteration: no node may index past the tables.
    LoadFenText("r1q1r1k1/1b1n1ppp/p2bpn2/1pp5/3P4/1BN1PN2/PPQB1PPP/R4RK1 w - - 0 1");
    ply = 29;
    for (int p = 1; p <= 29; ++p) first_move[p] = first_move[0];
    FreshSearch();
    ply = 29;
    Search(4, -FULL, FULL);
    EXPECT_EQ(ply, 29);
    EXPECT_LE(max_ply_reached, MAX_PLY - 1);
    ply = 0;
}

}  // namespace
}  // namespace kh_test
