// The benchmark position and piece drops.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/perft.h"
#include "frontend/fen.h"
#include "frontend/setup.h"
#include "tests/support/board_test_util.h"

namespace {

using namespace board_test;

constexpr const char* BENCH_FEN = "1rb2rk1/p4ppp/1p1qp1n1/3n2N1/2pP4/2P3P1/PPQ2PBP/R1B1R1K1 w - - 0 21";

// Runs a drop and returns what it printed.
std::string Drop(const char* word) {
    std::vector<char> text(word, word + std::string(word).size() + 1);
    ::testing::internal::CaptureStdout();
    DropPiece(text.data());
    return ::testing::internal::GetCapturedStdout();
}

class SetupTest : public BoardFixture {};

TEST_F(SetupTest, BenchmarkPosition) {
    // The same position read from its FEN at full move 21, so hply is 20 there as well.
    LoadFenText(BENCH_FEN);
    const Snapshot want = Take();
    ASSERT_EQ(hply, 20);

    NewGame(1);
    ASSERT_EQ(MakeMove(M("e2", "e4", MOVE_PAWN | MOVE_PAWN_DOUBLE)), 1);
    ASSERT_EQ(MakeMove(M("e7", "e5", MOVE_PAWN | MOVE_PAWN_DOUBLE)), 1);
    fifty = 9;
    LoadBenchmark();
    EXPECT_TRUE(SameAs(want));
    EXPECT_EQ(castle, 0);
    EXPECT_EQ(ep, NO_SQUARE);
    EXPECT_EQ(side, WHITE);
    EXPECT_TRUE(Consistent());

    // The twenty moves before it were never played: nothing to take back, full room ahead.
    TakeBack();
    EXPECT_TRUE(SameAs(want));
    EXPECT_EQ(HistRoom(), HIST_SIZE);
    ASSERT_EQ(MakeMove(M("g5", "f3", 0)), 1);
    TakeBack();
    TakeBack();
    EXPECT_TRUE(SameAs(want));
}

TEST_F(SetupTest, BenchmarkTreeMatchesItsFen) {
    LoadFenText(BENCH_FEN);
    const std::uint64_t from_fen = Perft(3);
    NewGame(1);
    LoadBenchmark();
    EXPECT_EQ(Perft(3), from_fen);
    EXPECT_TRUE(Consistent());
}

TEST_F(SetupTest, DropsPlacePieces) {
    struct Case {
        const char* word;
        const char* square;
        int piece, color;
    };
    const Case cases[] = {
        {"P@d4", "d4", PAWN, WHITE},     {"N@f3", "f3", KNIGHT, WHITE}, {"Q@e2", "e2", QUEEN, WHITE},
        {"p@d5", "d5", PAWN, BLACK},     {"b@h1", "h1", BISHOP, BLACK}, {"R@a8", "a8", ROOK, WHITE},
        {"k@e4", "e4", KING, BLACK},     {"K@h8", "h8", KING, WHITE},   {"P-c6", "c6", PAWN, WHITE},
        {"q@a1xyz", "a1", QUEEN, BLACK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        NewGame(1);
        ASSERT_EQ(MakeMove(M("c2", "c4", MOVE_PAWN | MOVE_PAWN_DOUBLE)), 1);
        ply = 0;
        const Snapshot before = Take();
        EXPECT_EQ(Drop(c.word), "");
        EXPECT_EQ(board[Sq(c.square)].piece, c.piece);
        EXPECT_EQ(board[Sq(c.square)].color, c.color);
        // Only the square and the key change.
        for (int sq = 0; sq < 64; ++sq)
            if (sq != Sq(c.square)) {
                EXPECT_EQ(board[sq].piece, before.squares[sq].piece) << SquareName(sq);
                EXPECT_EQ(board[sq].color, before.squares[sq].color) << SquareName(sq);
            }
        EXPECT_EQ(side, before.side);
        EXPECT_EQ(castle, before.castle);
        EXPECT_EQ(ep, before.ep);
        EXPECT_EQ(fifty, before.fifty);
        EXPECT_EQ(hply, before.hply);
        EXPECT_TRUE(Consistent());
        // The next move is made without the key check failing.
        const Snapshot dropped = Take();
        Perft(2);
        EXPECT_TRUE(SameAs(dropped));
    }
}

TEST_F(SetupTest, BadDropWordsChangeNothing) {
    const char* words[] = {"x@d4", "X@d4", "P@i9", "P@a9", "P@i1", "p@a0", "P@", "P@d", "P", "", "1@d4", "@d4"};
    for (const char* word : words) {
        SCOPED_TRACE(std::string("\"") + word + "\"");
        NewGame(1);
        const Snapshot before = Take();
        EXPECT_EQ(Drop(word), "Invalid syntax\n");
        EXPECT_TRUE(SameAs(before));
        EXPECT_TRUE(Consistent());
    }
}

TEST_F(SetupTest, SecondKingIsNotWatched) {
    // Legality looks only at the first king from a1 upwards: one dropped into the line of the
    // black pawns leaves White free to move anything.
    EXPECT_EQ(Drop("K@d6"), "");
    EXPECT_EQ(board[Sq("e1")].piece, KING);
    EXPECT_EQ(InCheck(WHITE), 0);
    EXPECT_EQ(MakeMove(M("g1", "f3", 0)), 1);
    EXPECT_TRUE(Consistent());
}

TEST_F(SetupTest, DropsOnCastlingAndEnPassantSquares) {
    struct Case {
        const char* name;
        std::vector<const char*> drops;
        Move move;
        int allowed;
    };
    const Case cases[] = {
        {"rook dropped away from h1", {"N@h1"}, M("e1", "g1", MOVE_CASTLE), 0},
        {"king replaced", {"Q@e1"}, M("e1", "g1", MOVE_CASTLE), 0},
        {"a drop elsewhere leaves castling alone", {"P@a3"}, M("e1", "g1", MOVE_CASTLE), 1},
        {"en-passant square filled", {"B@d6"}, M("e5", "d6", MOVE_PAWN | MOVE_CAPTURE | MOVE_EN_PASSANT), 0},
        {"en-passant victim replaced", {"N@d5"}, M("e5", "d6", MOVE_PAWN | MOVE_CAPTURE | MOVE_EN_PASSANT), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadFenText("r3k2r/8/8/3pP3/8/8/8/R3K2R w KQkq d6 0 1");
        for (const char* word : c.drops) ASSERT_EQ(Drop(word), "");
        const Snapshot before = Take();
        EXPECT_EQ(MakeMove(c.move), c.allowed);
        EXPECT_TRUE(Consistent());
        if (c.allowed) TakeBack();
        EXPECT_TRUE(SameAs(before));
    }
}

// A drop edits the position under the moves already recorded; taking those moves back would
// restore keys of positions that no longer match the board.
TEST_F(SetupTest, TakeBackAfterADropKeepsTheKeySound) {
    const char* drops[] = {"N@a5", "q@e4", "P@e2", "K@e8"};
    for (const char* word : drops) {
        SCOPED_TRACE(word);
        NewGame(1);
        ASSERT_EQ(MakeMove(M("e2", "e4", MOVE_PAWN | MOVE_PAWN_DOUBLE)), 1);
        ply = 0;
        ASSERT_EQ(Drop(word), "");
        const Snapshot dropped = Take();
        TakeBack();
        EXPECT_TRUE(SameAs(dropped)) << "the move played before the drop was taken back";
        ASSERT_TRUE(Consistent());
        // Only reached with a sound key; otherwise the next move would end the program.
        ply = 0;
        GenMoves();
        for (int i = 0; i < first_move[1]; ++i)
            if (MakeMove(move_stack[i].move)) {
                EXPECT_TRUE(Consistent());
                TakeBack();
            }
    }
}

}  // namespace
