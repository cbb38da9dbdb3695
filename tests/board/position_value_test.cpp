// A position of its own beside the game's: the same moves made on both give the same board,
// rights and keys at every ply, taking them back returns both to the start, and the game's
// position never sees the other's moves.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "board/movegen.h"
#include "board/zobrist.h"
#include "tests/support/board_test_util.h"

namespace {

using namespace board_test;

class PositionValue : public BoardFixture {};

bool SameState(const Position& a, const Position& b) {
    for (int sq = 0; sq < 64; ++sq)
        if (a.board[sq].piece != b.board[sq].piece || a.board[sq].color != b.board[sq].color) return false;
    return a.bb_color == b.bb_color && a.bb_piece == b.bb_piece && a.side == b.side && a.xside == b.xside &&
           a.castle == b.castle && a.ep == b.ep && a.fifty == b.fifty && a.hash == b.hash && a.hply == b.hply;
}

TEST_F(PositionValue, AnInstanceOfItsOwnPlaysTheGamesMovesAlike) {
    auto own = std::make_unique<Position>();
    std::uint32_t random = 12345;
    for (int game = 0; game < 20; ++game) {
        NewGame(0);
        NewGame(*own);
        ASSERT_TRUE(SameState(game_position, *own));
        int made = 0;
        for (; made < 150; ++made) {
            ply = 0;
            GenMoves();
            std::vector<Move> legal;
            for (int i = first_move[0]; i < first_move[1]; ++i) {
                if (!MakeMove(move_stack[i].move)) continue;
                TakeBack();
                legal.push_back(move_stack[i].move);
            }
            if (legal.empty()) break;
            random = random * 1103515245u + 12345u;
            const Move m = legal[(random >> 8) % legal.size()];
            ASSERT_EQ(MakeMove(m), 1);
            ASSERT_EQ(MakeMove(*own, m), 1);
            ASSERT_TRUE(SameState(game_position, *own)) << "game " << game << " ply " << made;
            ASSERT_EQ(own->hash, ComputeHash(*own));
            ASSERT_EQ(InCheck(*own, own->side), InCheck(side));
        }
        for (int i = 0; i < made; ++i) TakeBack(*own);
        EXPECT_EQ(own->hply, 0);
        EXPECT_EQ(own->hash, ComputeHash(*own));
        // The game's position still stands where its own moves left it.
        EXPECT_EQ(hply, made);
        EXPECT_EQ(hash, ComputeHash());
    }
    // A pass on the instance leaves the game's position alone.
    NewGame(0);
    NewGame(*own);
    const std::uint64_t key = hash;
    ASSERT_EQ(MakeNullMove(*own), 1);
    EXPECT_EQ(hash, key);
    EXPECT_EQ(own->side, BLACK);
    TakeNullMove(*own);
    EXPECT_TRUE(SameState(game_position, *own));
}

}  // namespace
