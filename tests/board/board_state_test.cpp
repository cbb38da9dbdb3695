// Starting, clearing and resetting the position.
#include <gtest/gtest.h>

#include "tests/support/board_test_util.h"

namespace {

using namespace board_test;

// The hook is a bare function pointer and can carry no state, so the count lives at file level and
// the test resets it.
int hook_calls = 0;
void CountClear() { ++hook_calls; }

class BoardState : public BoardFixture {};

TEST_F(BoardState, NewGame) {
    // A move comes first, so that side, ep, hply and the squares e2 and e4 have something to
    // reset.
    ASSERT_EQ(MakeMove(M("e2", "e4", MOVE_PAWN | MOVE_PAWN_DOUBLE)), 1);
    NewGame(1);
    EXPECT_EQ(board[Sq("e1")].piece, KING);
    EXPECT_EQ(board[Sq("e1")].color, WHITE);
    EXPECT_EQ(board[Sq("d8")].piece, QUEEN);
    EXPECT_EQ(board[Sq("d8")].color, BLACK);
    EXPECT_EQ(board[Sq("e4")].piece, EMPTY);
    EXPECT_EQ(board[Sq("e4")].color, NONE);
    const char* back_rank = "RNBQKBNR";
    for (int f = 0; f < 8; ++f) {
        // One string serves both ranks, since piece_char gives the same letter for either colour;
        // 56 + f walks from a8 to h8.
        EXPECT_EQ(piece_char[board[f].piece], back_rank[f]);
        EXPECT_EQ(piece_char[board[56 + f].piece], back_rank[f]);
        EXPECT_EQ(board[8 + f].piece, PAWN);
        EXPECT_EQ(board[48 + f].color, BLACK);
    }
    EXPECT_EQ(side, WHITE);
    EXPECT_EQ(xside, BLACK);
    EXPECT_EQ(castle, 15);
    EXPECT_EQ(ep, NO_SQUARE);
    EXPECT_EQ(fifty, 0);
    EXPECT_EQ(hply, 0);
    EXPECT_EQ(ply, 0);
    EXPECT_EQ(HistRoom(), HIST_SIZE);
    EXPECT_TRUE(Consistent());
}

TEST_F(BoardState, OnlyNewGameOfOneClearsTheTable) {
    // The hook is global, so the old value goes back at the end. The EXPECTs in between carry on
    // after a failure, which lets the restoring line be reached.
    void (*saved)() = clear_tt_hook;
    clear_tt_hook = CountClear;
    hook_calls = 0;
    NewGame(0);
    EXPECT_EQ(hook_calls, 0);
    NewGame(1);
    EXPECT_EQ(hook_calls, 1);
    clear_tt_hook = nullptr;
    NewGame(1);  // no table allocated yet: nothing to clear, nothing to crash on
    clear_tt_hook = saved;
    EXPECT_TRUE(Consistent());
}

TEST_F(BoardState, ClearBoardTouchesOnlyTheSquares) {
    ASSERT_EQ(MakeMove(M("e2", "e4", MOVE_PAWN | MOVE_PAWN_DOUBLE)), 1);
    const Snapshot before = Take();
    ClearBoard();
    for (int sq = 0; sq < 64; ++sq) {
        EXPECT_EQ(board[sq].piece, EMPTY);
        EXPECT_EQ(board[sq].color, NONE);
    }
    EXPECT_EQ(bb_color[WHITE] | bb_color[BLACK], 0u);
    EXPECT_EQ(side, before.side);
    EXPECT_EQ(castle, before.castle);
    EXPECT_EQ(ep, before.ep);
    // The key still describes the position after e2-e4, so it no longer fits the cleared squares
    // until ComputeHash is run.
    EXPECT_EQ(hash, before.hash);
    EXPECT_EQ(hply, before.hply);
    // SetupBoard likewise leaves everything but the squares.
    SetupBoard();
    EXPECT_EQ(side, before.side);
    EXPECT_EQ(ep, before.ep);
    EXPECT_EQ(board[Sq("e2")].piece, PAWN);
    EXPECT_EQ(PopCount(bb_color[WHITE]), 16);
    EXPECT_EQ(PopCount(bb_color[BLACK]), 16);
}

TEST_F(BoardState, SetSquareKeepsTheMasks) {
    SetSquare(Sq("e2"), KNIGHT, BLACK);  // replace
    SetSquare(Sq("d4"), QUEEN, WHITE);   // fill
    SetSquare(Sq("a1"), EMPTY, NONE);    // empty
    SetSquare(Sq("h5"), EMPTY, WHITE);   // emptying an empty square with a stray colour
    // Edits through SetSquare are followed by ComputeHash before the position is checked as a
    // whole.
    hash = ComputeHash();
    EXPECT_TRUE(Consistent());
    EXPECT_EQ(board[Sq("h5")].color, NONE);
    EXPECT_EQ(KingSquare(WHITE), Sq("e1"));
    SetSquare(Sq("b1"), KING, WHITE);
    EXPECT_EQ(KingSquare(WHITE), Sq("b1"));  // the first king from a1 upwards
    SetSquare(Sq("e8"), EMPTY, NONE);
    EXPECT_EQ(KingSquare(BLACK), NO_SQUARE);
}

TEST_F(BoardState, MovePacking) {
    const Move m = M("e2", "e4", MOVE_PAWN | MOVE_PAWN_DOUBLE);
    // From the low byte up the word holds from, to, promote and bits: 0x0C is 12 (e2), 0x1C is 28
    // (e4), 0x00 is no promotion and 0x18 is 16 + 8, pawn and double step.
    EXPECT_EQ(MoveId(m), 0x18001C0Cu);
    const Move back = MoveFromId(0x31053E35u);  // f7 to g8, promotion by capture to a queen
    EXPECT_EQ(back.from, Sq("f7"));
    EXPECT_EQ(back.to, Sq("g8"));
    EXPECT_EQ(back.promote, QUEEN);
    EXPECT_EQ(back.bits, MOVE_PAWN | MOVE_CAPTURE | MOVE_PROMOTION);
}

}  // namespace
