// A position of its own beside the game's: the same moves made on both give the same board,
// rights and keys at every ply, taking them back returns both to the start, and the game's
// position never sees the other's moves; a position's fields (a FEN's or a training record's)
// set up on an instance give the same board and key as the game's FEN loader, and read back as
// they were placed.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "board/movegen.h"
#include "board/position_fields.h"
#include "board/zobrist.h"
#include "frontend/fen.h"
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

// A copy of the state alone (a scratch position that lists and tries moves) lists the same legal
// moves in the same order as the original, and refuses every move where a full history does.
TEST_F(PositionValue, AStateCopyListsAndRefusesMovesAsTheOriginal) {
    const char* fens[] = {"rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 2",
                          "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
                          "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1"};
    auto copy = std::make_unique<Position>();
    for (const char* fen : fens) {
        SCOPED_TRACE(fen);
        LoadFenText(fen);
        CopyPositionState(*copy, game_position);
        EXPECT_TRUE(SameState(*copy, game_position));
        EXPECT_EQ(LegalMoveIds(*copy), LegalMoveIds());
    }
    NewGame(0);
    const Move shuffle[] = {M("g1", "f3", 0), M("b8", "c6", 0), M("f3", "g1", 0), M("c6", "b8", 0)};
    for (int made = 0; HistRoom() > 0; ++made) ASSERT_EQ(MakeMove(shuffle[made % 4]), 1);
    CopyPositionState(*copy, game_position);
    EXPECT_TRUE(LegalMoveIds(*copy).empty());
    EXPECT_TRUE(LegalMoveIds().empty());
}

bool SameFields(const PositionFields& a, const PositionFields& b) {
    for (int sq = 0; sq < 64; ++sq)
        if (a.squares[sq].piece != b.squares[sq].piece || a.squares[sq].color != b.squares[sq].color) return false;
    return a.side == b.side && a.castle == b.castle && a.ep == b.ep && a.fifty == b.fifty;
}

TEST_F(PositionValue, FieldsPlacedOnAnInstanceMatchTheGamesFenLoader) {
    struct Case {
        const char* fen;
        int full_move;
    };
    const Case cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 1},
        {"rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 2", 2},
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w Kq - 7 31", 31},
        {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 b - - 99 1000", 1000},
    };
    auto own = std::make_unique<Position>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        LoadFenText(c.fen);
        PositionFields fields = ReadFields(game_position);
        fields.full_move = c.full_move;
        const std::uint64_t game_key = hash;
        PlaceFields(*own, fields);
        EXPECT_TRUE(SameFields(ReadFields(*own), ReadFields(game_position)));
        EXPECT_EQ(own->bb_color, bb_color);
        EXPECT_EQ(own->bb_piece, bb_piece);
        EXPECT_EQ(own->hash, game_key);
        EXPECT_EQ(own->xside, own->side ^ 1);
        EXPECT_EQ(ReadFields(*own).full_move, c.full_move);
        EXPECT_EQ(HistRoom(*own), HIST_SIZE);
        EXPECT_EQ(hash, game_key);
    }
}

}  // namespace
