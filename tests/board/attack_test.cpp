// Attack and check tests, against fixed cases and against a plain walk over the attackers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/fen.h"
#include "tests/support/board_test_util.h"

namespace {

using namespace board_test;

// The slow way round: visit every piece of the attacking colour and see whether it reaches
// the square.
int AttackedByWalking(int square, int by) {
    // Empty squares drop out at the colour test because they hold NONE. Pawns are handled by hand,
    // since they attack other squares than they move to; the other pieces follow their rays in
    // move_table.
    for (int s = 0; s < 64; ++s) {
        if (board[s].color != by) continue;
        const int piece = board[s].piece;
        if (piece == PAWN) {
            if (by == WHITE) {
                // Squares run from a1 = 0 to h8 = 63, so +7 is one rank up and one file down, +9
                // one rank up and one file up. Without the file test a pawn on a2 (8) would reach
                // 8 + 7 = 15, which is h2 on the far side.
                if (File(s) != 0 && s + 7 == square) return 1;
                if (File(s) != 7 && s + 9 == square) return 1;
            } else {
                if (File(s) != 0 && s - 9 == square) return 1;
                if (File(s) != 7 && s - 7 == square) return 1;
            }
            continue;
        }
        // Seven steps are the longest ray on the board, such as a1 to h1, so a full ray ends by
        // the count and a shorter one by OFF_BOARD. Nothing here limits knights and kings to one
        // step; the table has to end their rays.
        for (int r = 0; r < ray_count[piece]; ++r)
            for (int k = 0; k < 7; ++k) {
                const int to = move_table[piece][s][r][k];
                if (to == OFF_BOARD) break;
                // The target is compared before the blocker test, so an occupied square counts as
                // attacked whichever colour stands on it. That is how own pieces defend one
                // another.
                if (to == square) return 1;
                if (board[to].piece != EMPTY) break;
            }
    }
    return 0;
}

class AttackTest : public BoardFixture {};

TEST_F(AttackTest, InitialPosition) {
    EXPECT_EQ(Attacked(Sq("f3"), WHITE), 1);
    EXPECT_EQ(Attacked(Sq("e4"), WHITE), 0);
    EXPECT_EQ(Attacked(Sq("e6"), BLACK), 1);
    EXPECT_EQ(Attacked(Sq("e5"), BLACK), 0);
    EXPECT_EQ(Attacked(Sq("d1"), WHITE), 1);  // own pieces defend one another
    EXPECT_EQ(Attacked(Sq("a1"), WHITE), 0);  // nothing reaches the corner
    EXPECT_EQ(InCheck(WHITE), 0);
    EXPECT_EQ(InCheck(BLACK), 0);
}

TEST_F(AttackTest, SingleAttackers) {
    struct Case {
        const char* name;
        std::vector<Placed> pieces;
        std::vector<const char*> attacked, safe;  // squares, attacked by the colour of the first piece
    };
    // Some of the squares in safe are what plain arithmetic would reach across the edge: from h2
    // (15), 15 + 9 = 24 is a4.
    const Case cases[] = {
        {"white pawn on a2", {{"a2", PAWN, WHITE}}, {"b3"}, {"a3", "a4", "h2", "h1", "b1", "b2"}},
        {"white pawn on h2", {{"h2", PAWN, WHITE}}, {"g3"}, {"h3", "a3", "a4", "g1"}},
        {"black pawn on a7", {{"a7", PAWN, BLACK}}, {"b6"}, {"a6", "h7", "h6", "b8"}},
        {"black pawn on h7", {{"h7", PAWN, BLACK}}, {"g6"}, {"h6", "a6", "a5"}},
        {"black pawn on e4", {{"e4", PAWN, BLACK}}, {"d3", "f3"}, {"e3", "d5", "f5"}},
        {"rook stops at the first piece",
         {{"e8", ROOK, BLACK}, {"e4", PAWN, WHITE}},
         {"e5", "e4", "e7", "a8", "h8"},
         {"e3", "e1", "d7"}},
        {"bishop through a gap",
         {{"c1", BISHOP, WHITE}, {"e3", KNIGHT, BLACK}},
         {"d2", "e3", "b2", "a3"},
         {"f4", "h6", "c2"}},
        {"queen on every line",
         {{"d4", QUEEN, BLACK}},
         {"d8", "d1", "a4", "h4", "a7", "h8", "a1", "g1"},
         {"e6", "c2", "b5"}},
        {"knight jumps over pieces",
         {{"b1", KNIGHT, WHITE}, {"b2", PAWN, WHITE}, {"c2", PAWN, WHITE}},
         {"a3", "c3", "d2"},
         {"b4", "d1", "h2"}},
        {"king next door", {{"h8", KING, BLACK}}, {"g8", "g7", "h7"}, {"f8", "h6", "a1", "a8"}},
        {"no wrap round the board edge",
         {{"h4", KING, WHITE}, {"a5", KNIGHT, WHITE}},
         {"g5", "h3", "b7", "c6", "b3", "c4"},
         {"a4", "a5", "a6", "h6", "h2", "g7"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build({}, WHITE);
        for (const Placed& p : c.pieces) SetSquare(Sq(p.square), p.piece, p.color);
        const int by = c.pieces[0].color;
        for (const char* s : c.attacked) EXPECT_EQ(Attacked(Sq(s), by), 1) << s;
        for (const char* s : c.safe) EXPECT_EQ(Attacked(Sq(s), by), 0) << s;
        // by ^ 1 turns WHITE into BLACK and back. The attacked squares of a case must therefore be
        // out of reach of the second colour: the white pawn on e4 hits d5 and f5, and neither is
        // in the rook's list.
        for (const char* s : c.attacked) EXPECT_EQ(Attacked(Sq(s), by ^ 1), 0) << s << " by the other colour";
    }
}

TEST_F(AttackTest, CheckLooksAtTheFirstKing) {
    struct Case {
        const char* name;
        std::vector<Placed> pieces;
        int white_in_check, black_in_check;
    };
    // InCheck has to return 0 when the colour has no king. With two white kings the one on the
    // lower square number decides: the rook on g8 hits g5 (38) but not b1 (1), so the answer is 0,
    // whereas the rook on b8 hits b1 and gives 1.
    const Case cases[] = {
        {"no white king", {{"e8", KING, BLACK}, {"e1", ROOK, BLACK}}, 0, 0},
        {"no kings at all", {}, 0, 0},
        {"rook check", {{"e1", KING, WHITE}, {"e8", ROOK, BLACK}, {"a8", KING, BLACK}}, 1, 0},
        {"blocked check", {{"e1", KING, WHITE}, {"e4", PAWN, BLACK}, {"e8", ROOK, BLACK}, {"a8", KING, BLACK}}, 0, 0},
        {"pawn check on black", {{"e8", KING, BLACK}, {"d7", PAWN, WHITE}, {"a1", KING, WHITE}}, 0, 1},
        {"only the first of two kings counts",
         {{"b1", KING, WHITE}, {"g5", KING, WHITE}, {"g8", ROOK, BLACK}, {"a8", KING, BLACK}},
         0,
         0},
        {"first of two kings attacked",
         {{"b1", KING, WHITE}, {"g5", KING, WHITE}, {"b8", ROOK, BLACK}, {"h8", KING, BLACK}},
         1,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build({}, WHITE);
        for (const Placed& p : c.pieces) SetSquare(Sq(p.square), p.piece, p.color);
        EXPECT_EQ(InCheck(WHITE), c.white_in_check);
        EXPECT_EQ(InCheck(BLACK), c.black_in_check);
    }
}

// Every square, both colours, in busy positions and the positions one move on.
TEST_F(AttackTest, AgreesWithAWalkOverTheAttackers) {
    const char* fens[] = {
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
        "7k/P6P/8/q6Q/8/8/p6p/K7 w - - 0 1",
    };
    // ASSERT_EQ leaves just the lambda, which must return void for it; the test itself goes on
    // until HasFatalFailure is asked.
    auto compare_all = [](const std::string& where) {
        for (int by = WHITE; by <= BLACK; ++by)
            for (int sq = 0; sq < 64; ++sq)
                ASSERT_EQ(Attacked(sq, by), AttackedByWalking(sq, by))
                    << where << " " << SquareName(sq) << " by " << by;
    };
    for (const char* fen : fens) {
        SCOPED_TRACE(fen);
        LoadFenText(fen);
        compare_all("root");
        // The generator files its list under ply, so ply 0 puts the moves in the entries below
        // first_move[1].
        ply = 0;
        GenMoves();
        for (int i = 0; i < first_move[1]; ++i) {
            // The list can hold moves that leave the own king attacked; MakeMove refuses those
            // with 0 and there is nothing to take back.
            if (!MakeMove(move_stack[i].move)) continue;
            compare_all("after move " + std::to_string(i));
            TakeBack();
            // Asked after TakeBack, so the root position is restored before the test ends. Without
            // it one mismatch could repeat for each remaining move.
            if (HasFatalFailure()) return;
        }
    }
}

}  // namespace
