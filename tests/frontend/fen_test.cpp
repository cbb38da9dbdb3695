// Loading positions from FEN text and files, including the malformed input a user can feed in.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "board/perft.h"
#include "frontend/fen.h"
#include "tests/support/board_test_util.h"

namespace {

using namespace board_test;

constexpr const char* START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// Counts from the colour masks, not from the squares of board[], so a total here says something
// about the squares only together with Consistent().
int PieceCount() { return PopCount(bb_color[WHITE] | bb_color[BLACK]); }

// Binary mode keeps CRLF, nul and high bytes exactly as given. The stream closes on return, so the
// bytes are on disk before LoadFen opens the path; the caller removes the file.
std::string WriteFile(const std::string& name, const std::string& bytes) {
    const std::string path = ::testing::TempDir() + "kh_fen_" + name;
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    return path;
}

class FenTest : public BoardFixture {};

// The e2e4 after the snapshot dirties the board, side and counters, so the load has to reset them
// rather than find them already right.
TEST_F(FenTest, InitialPositionMatchesNewGame) {
    NewGame(1);
    const Snapshot fresh = Take();
    ASSERT_EQ(MakeMove(M("e2", "e4", MOVE_PAWN | MOVE_PAWN_DOUBLE)), 1);
    LoadFenText(START_FEN);
    EXPECT_TRUE(SameAs(fresh));
    // A literal key also catches a change that alters NewGame and the loader alike, which
    // comparing the two snapshots would miss.
    EXPECT_EQ(hash, 0x5B28478314A5305EULL);
    EXPECT_TRUE(Consistent());
}

TEST_F(FenTest, FieldsAreRead) {
    struct Case {
        const char* fen;
        // castle adds K = 1, Q = 2, k = 4 and q = 8 in whatever order the letters come, so "kQ" is
        // 6 and "Kq" is 9. ep counts from a1 = 0 to h8 = 63, so e3 is 2 * 8 + 4 = 20, and 64 means
        // no square. hply is the full-move number less one, whichever side is to move: 30 gives
        // 29.
        int side, castle, ep, fifty, hply;
    };
    const Case cases[] = {
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", BLACK, 15, 20, 0, 0},
        {"r3k2r/8/8/8/8/8/8/R3K2R w kQ - 0 1", WHITE, 6, 64, 0, 0},
        {"r3k2r/8/8/8/8/8/8/R3K2R w qkQK - 0 1", WHITE, 15, 64, 0, 0},
        {"r3k2r/8/8/8/8/8/8/R3K2R b - - 0 1", BLACK, 0, 64, 0, 0},
        {"4k3/8/8/8/8/8/8/4K3 w - - 37 30", WHITE, 0, 64, 37, 29},
        {"4k3/8/8/8/8/8/8/4K3 white - - 0 2", WHITE, 0, 64, 0, 1},
        {"4k3/8/8/8/8/8/8/4K3 x - - 0 1", BLACK, 0, 64, 0, 0},
        {"4k3/8/8/8/8/8/8/4K3 W - - 0 1", BLACK, 0, 64, 0, 0},  // only a lower-case w means White
        // After the placement any white space separates the fields.
        {"4k3/8/8/8/8/8/8/4K3   b\tKq \n c6\r\n 3   12", BLACK, 9, 42, 3, 11},
        {"4k3/8/8/8/8/8/8/4K3 w - h8 0 1", WHITE, 0, 63, 0, 0},
        {"4k3/8/8/8/8/8/8/4K3 w - a1 0 1", WHITE, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        LoadFenText(c.fen);
        EXPECT_EQ(side, c.side);
        EXPECT_EQ(xside, c.side ^ 1);
        EXPECT_EQ(castle, c.castle);
        EXPECT_EQ(ep, c.ep);
        EXPECT_EQ(fifty, c.fifty);
        EXPECT_EQ(hply, c.hply);
        EXPECT_EQ(ply, 0);
        EXPECT_TRUE(Consistent());
    }
    // The loop ends on another position, so this one is loaded again before its key is compared.
    LoadFenText("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
    EXPECT_EQ(hash, 0x5B61F487B1D62AB2ULL);
}

TEST_F(FenTest, PlacementFillsRanksFromTheEighth) {
    LoadFenText("r3k2r/1p4p1/8/2Pp4/8/5N2/PP6/R3K2R w KQkq d6 0 1");
    struct Expect {
        const char* square;
        int piece, color;
    };
    const Expect expected[] = {
        {"a8", ROOK, BLACK}, {"e8", KING, BLACK}, {"h8", ROOK, BLACK}, {"b7", PAWN, BLACK},
        {"g7", PAWN, BLACK}, {"c5", PAWN, WHITE}, {"d5", PAWN, BLACK}, {"f3", KNIGHT, WHITE},
        {"a2", PAWN, WHITE}, {"b2", PAWN, WHITE}, {"a1", ROOK, WHITE}, {"e1", KING, WHITE},
        {"h1", ROOK, WHITE}, {"b8", EMPTY, NONE}, {"e5", EMPTY, NONE}, {"c2", EMPTY, NONE},
    };
    for (const Expect& e : expected) {
        EXPECT_EQ(board[Sq(e.square)].piece, e.piece) << e.square;
        EXPECT_EQ(board[Sq(e.square)].color, e.color) << e.square;
    }
    // The table above names 13 occupied squares, so a total of 13 shows that no piece landed on a
    // square it leaves out.
    EXPECT_EQ(PieceCount(), 13);
}

// Whatever the text, the loader leaves a position the rest of the engine can play from: the
// masks match the squares, the key matches the position, the counters stay in range, nothing
// is written beyond the board, and playing every move through two plies trips no check.
TEST_F(FenTest, MalformedTextLeavesAPlayablePosition) {
    struct Case {
        const char* name;
        const char* fen;
        int pieces;  // how many pieces must stand on the board
        int side, castle, ep, fifty, hply;
    };
    // Surplus squares and ranks are dropped rather than wrapped: in "rnbqkbnrrr" the last two
    // rooks vanish and 32 pieces remain. Absent fields fall back to White, no rights, no
    // en-passant square and zero counters. An absent side word thus means White, while an unknown
    // one such as "x" means Black. Counters never go below zero, so full-move number 0 gives hply
    // 0, not -1.
    const Case cases[] = {
        {"too many squares in a rank", "rnbqkbnrrr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 32, WHITE, 15, 64,
         0, 0},
        {"a digit run past the edge", "k7/8/8/8/8/8/8/99999999K w - - 0 1", 1, WHITE, 0, 64, 0, 0},
        {"nine ranks", "k7/8/8/8/8/8/8/K7/pppppppp w - - 0 1", 2, WHITE, 0, 64, 0, 0},
        {"many ranks", "k7/8/8/8/8/8/8/7K/q/q/q/q/q/q/q/q/q/q/q w - - 0 1", 2, WHITE, 0, 64, 0, 0},
        {"unknown letters advance the file", "kxX5/8/8/8/8/8/8/3?K3 w - - 0 1", 2, WHITE, 0, 64, 0, 0},
        {"only a placement", "k7/8/8/8/8/8/8/K7", 2, WHITE, 0, 64, 0, 0},
        {"placement and side", "k7/8/8/8/8/8/8/K7 b", 2, BLACK, 0, 64, 0, 0},
        {"no counters", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", 6, WHITE, 15, 64, 0, 0},
        {"no full-move number", "k7/8/8/8/8/8/8/K7 w - - 9", 2, WHITE, 0, 64, 9, 0},
        {"empty text", "", 0, WHITE, 0, 64, 0, 0},
        {"a blank alone", " ", 0, WHITE, 0, 64, 0, 0},
        {"en passant word without a rank", "k7/8/8/8/8/8/8/K7 w - e 0 1", 2, WHITE, 0, 64, 0, 0},
        {"en passant word off the board", "k7/8/8/8/8/8/8/K7 w - z9 0 1", 2, WHITE, 0, 64, 0, 0},
        {"en passant rank nine", "k7/8/8/8/8/8/8/K7 w - e9 0 1", 2, WHITE, 0, 64, 0, 0},
        {"en passant file i", "k7/8/8/8/8/8/8/K7 w - i3 0 1", 2, WHITE, 0, 64, 0, 0},
        {"en passant upper case", "k7/8/8/8/8/8/8/K7 w - E3 0 1", 2, WHITE, 0, 64, 0, 0},
        {"full-move number zero", "k7/8/8/8/8/8/8/K7 w - - 0 0", 2, WHITE, 0, 64, 0, 0},
        {"negative counters", "k7/8/8/8/8/8/8/K7 w - - -4 -7", 2, WHITE, 0, 64, 0, 0},
        {"counters that are no numbers", "k7/8/8/8/8/8/8/K7 w - - x y", 2, WHITE, 0, 64, 0, 0},
        {"overlong castling word", "r3k2r/8/8/8/8/8/8/R3K2R w ------------------------kq - 0 1", 6, WHITE, 0, 64, 0, 0},
        {"castling rights without pieces", "8/8/8/8/8/8/8/8 b KQkq - 0 1", 0, BLACK, 15, 64, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadFenText(c.fen);
        EXPECT_TRUE(Consistent());
        EXPECT_EQ(PieceCount(), c.pieces);
        EXPECT_EQ(side, c.side);
        EXPECT_EQ(castle, c.castle);
        EXPECT_EQ(ep, c.ep);
        EXPECT_EQ(fifty, c.fifty);
        EXPECT_EQ(hply, c.hply);
        EXPECT_EQ(ply, 0);
        const Snapshot loaded = Take();
        // The node count varies by case and is not checked. The call is there to make and take
        // back moves from odd boards, some without a king, and the snapshot then shows that
        // everything was restored.
        Perft(2);
        EXPECT_TRUE(SameAs(loaded));
    }
    // The en-passant word's ep square lands at e3 even when the word runs on.
    LoadFenText("k7/8/8/8/8/8/8/K7 b - e3333333 0 1");
    EXPECT_EQ(ep, Sq("e3"));
}

TEST_F(FenTest, UnsupportedRightsAndTargetsChangeNothingPlayable) {
    struct Case {
        const char *with, *without;
    };
    // The same position with and without rights or an en-passant square that the board cannot
    // use: the generator still offers the move, make refuses it, so the trees are equal.
    const Case cases[] = {
        {"4k3/8/8/8/8/8/8/4K3 w KQkq - 0 1", "4k3/8/8/8/8/8/8/4K3 w - - 0 1"},
        {"4k3/8/8/8/8/8/8/3K3R w K - 0 1", "4k3/8/8/8/8/8/8/3K3R w - - 0 1"},
        {"r3k3/8/8/8/8/8/8/4K3 b KQkq - 0 1", "r3k3/8/8/8/8/8/8/4K3 b q - 0 1"},
        {"4k3/8/8/4P3/8/8/8/4K3 w - d6 0 1", "4k3/8/8/4P3/8/8/8/4K3 w - - 0 1"},
        {"4k3/8/8/8/3p4/8/8/4K3 b - e3 0 1", "4k3/8/8/8/3p4/8/8/4K3 b - - 0 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.with);
        // Both loads share one global board, so the reference count has to be taken before the
        // second load replaces it.
        LoadFenText(c.without);
        const std::uint64_t expected = Perft(3);
        LoadFenText(c.with);
        EXPECT_TRUE(Consistent());
        // Three plies let both sides try their unusable rights: in the first pair White can at
        // plies one and three, Black at ply two.
        EXPECT_EQ(Perft(3), expected);
    }
}

TEST_F(FenTest, NoTakingBackBelowTheLoadedMove) {
    LoadFenText("4k3/8/8/8/8/8/8/4K1N1 w - - 0 30");
    const Snapshot loaded = Take();
    EXPECT_EQ(hply, 29);
    TakeBack();
    EXPECT_TRUE(SameAs(loaded));
    // The room is full although hply is 29: history is measured from the loaded move, not from
    // move zero.
    EXPECT_EQ(HistRoom(), HIST_SIZE);
    ASSERT_EQ(MakeMove(M("g1", "f3", 0)), 1);
    EXPECT_EQ(hply, 30);
    // The first call undoes Nf3, from 30 back to 29; the second finds nothing left and must change
    // nothing.
    TakeBack();
    TakeBack();
    EXPECT_TRUE(SameAs(loaded));
    // A later load starts afresh even from a long game.
    LoadFenText("4k3/8/8/8/8/8/8/4K1N1 w - - 0 3");
    // hply drops from 29 to 2, and the full room shows that the start of the history moved down
    // with it.
    EXPECT_EQ(hply, 2);
    EXPECT_EQ(HistRoom(), HIST_SIZE);
}

TEST_F(FenTest, LoadFromFiles) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string same_as;  // FEN text the file must load like
    };
    // If the loader read past the first line, Black to move and hply 98 would show up in the
    // snapshot.
    std::string long_tail = std::string(START_FEN) + "\n";
    for (int i = 0; i < 40; ++i) long_tail += "8/8/8/8/8/8/8/8 b - - 0 99 padding\n";
    // The sixth field only begins beyond the 256 bytes that are read.
    std::string fields_beyond = "4k3/8/8/8/8/8/8/4K3" + std::string(250, ' ') + "b KQkq - 5 20\n";
    std::string binary;
    // 37 is odd, so the first 256 bytes hold each value once. The nul falls at i = 145, where 145
    // * 37 + 11 = 5376 = 21 * 256, and the expected text is therefore the first 145 bytes.
    for (int i = 0; i < 600; ++i) binary += char((i * 37 + 11) & 0xFF);
    // A nul ends the text: in "nul in the middle" the 21 bytes up to "b" count, while the rights
    // and the move number after it do not.
    const Case cases[] = {
        {"plain", std::string(START_FEN) + "\n", START_FEN},
        {"crlf", "4k3/8/8/8/8/8/8/4K3 b - - 0 12\r\n", "4k3/8/8/8/8/8/8/4K3 b - - 0 12"},
        {"longer than read", long_tail, START_FEN},
        {"fields beyond the read", fields_beyond, "4k3/8/8/8/8/8/8/4K3"},
        {"empty", "", ""},
        {"nul in the middle", std::string("4k3/8/8/8/8/8/8/4K3 b", 21) + std::string(1, '\0') + " KQ - 0 9",
         "4k3/8/8/8/8/8/8/4K3 b"},
        {"binary", binary, binary.substr(0, binary.find('\0') == std::string::npos ? 256 : binary.find('\0'))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadFenText(c.same_as.substr(0, 256).c_str());
        const Snapshot want = Take();
        // Clears the wanted position off the board, so a LoadFen that did nothing could not pass.
        NewGame(1);
        const std::string path = WriteFile(c.name, c.bytes);
        // The result 1 means that the file could be read, not that its text was a valid FEN: the
        // empty and binary files return it too.
        EXPECT_EQ(LoadFen(path.c_str()), 1);
        EXPECT_TRUE(SameAs(want));
        EXPECT_TRUE(Consistent());
        Perft(2);
        EXPECT_TRUE(SameAs(want));
        std::remove(path.c_str());
    }
}

TEST_F(FenTest, MissingFileLeavesAnEmptyBoard) {
    ASSERT_EQ(MakeMove(M("e2", "e4", MOVE_PAWN | MOVE_PAWN_DOUBLE)), 1);
    // A failed load returns 0 but still discards the game in progress, here the one with e2e4
    // played.
    EXPECT_EQ(LoadFen((::testing::TempDir() + "kh_fen_no_such_file.fen").c_str()), 0);
    EXPECT_EQ(PieceCount(), 0);
    EXPECT_EQ(side, WHITE);
    // Unlike LoadFenText(""), which leaves no rights, a missing file leaves all four: 1 + 2 + 4 +
    // 8 = 15.
    EXPECT_EQ(castle, 15);
    EXPECT_EQ(ep, NO_SQUARE);
    EXPECT_EQ(hply, 0);
    EXPECT_EQ(ply, 0);
    EXPECT_TRUE(Consistent());
    // The rights without pieces offer castling; it is refused and the key stays sound.
    const Snapshot empty = Take();
    EXPECT_EQ(MakeMove(M("e1", "g1", MOVE_CASTLE)), 0);
    EXPECT_EQ(MakeMove(M("e1", "c1", MOVE_CASTLE)), 0);
    EXPECT_TRUE(SameAs(empty));
}

}  // namespace
