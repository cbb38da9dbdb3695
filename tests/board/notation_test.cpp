// Coordinate move text: reading it against the position, writing it, and telling it apart.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "board/notation.h"
#include "tests/support/board_test_util.h"

namespace {

using namespace board_test;

// Runs tables of short texts through the notation functions and compares each answer with a value
// worked out by hand. ParseMove depends on the shared board, so a position has to stand before it
// is called, and snapshots around several of the calls show that trying a move leaves that
// position as it was. Its answer is a packed move id, with 0 for text that names no playable move.
// MoveToText goes the other way from a Move or an id, while the remaining helpers are called with
// nothing but squares, letters or text.
class NotationTest : public BoardFixture {};

TEST_F(NotationTest, ParseMoveInTheInitialPosition) {
    struct Case {
        const char* text;
        // Zero means refused. In 0x18001C0C the low byte 0x0C is 12, the square e2, and the next
        // byte 0x1C is 28, the square e4.
        std::uint32_t id;
    };
    const Case cases[] = {
        {"e2e4", 0x18001C0Cu},
        {"e2e3", MoveId(M("e2", "e3", MOVE_PAWN))},
        {"g1f3", MoveId(M("g1", "f3", 0))},
        {"b1a3", MoveId(M("b1", "a3", 0))},
        {"e2e4junk", 0x18001C0Cu},  // characters after the fourth do not matter
        {"e2e5", 0},
        {"e1g1", 0},  // listed, but the bishop and knight stand in the way
        {"e1c1", 0},
        {"e7e5", 0},  // black's move with white to move
        {"zz99", 0},
        {"E2E4", 0},
        {"i1a3", 0},  // file i, rank 1 would otherwise alias a2 and play a2a3
        {"e2", 0},
        {"", 0},
    };
    const Snapshot start = Take();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A ply other than 0 before each call makes the check below meaningful: ParseMove itself
        // has to return to the root, whatever the previous case left behind.
        ply = 3;
        EXPECT_EQ(ParseMove(c.text), c.id);
        EXPECT_EQ(ply, 0);
        // Sixteen pawn moves, four knight moves and the two castlings make 22. The castlings are
        // listed while still blocked and are refused only when tried.
        EXPECT_EQ(first_move[1], 22) << "the ply-0 list is regenerated";
        EXPECT_TRUE(SameAs(start));
    }
}

TEST_F(NotationTest, ParseMovePicksThePromotionByLetter) {
    struct Case {
        const char* text;
        int promote;
    };
    const Case cases[] = {
        {"b7b8", QUEEN}, {"b7b8q", QUEEN}, {"b7b8n", KNIGHT}, {"b7b8b", BISHOP},
        {"b7b8r", ROOK}, {"b7b8N", QUEEN}, {"b7b8k", QUEEN},  {"b7a8r", ROOK},
    };
    // The rook on a8 gives the b7 pawn a capture as well as a plain advance, so both kinds of
    // promotion can be asked for.
    Build({{"b7", PAWN, WHITE}, {"a8", ROOK, BLACK}, {"h1", KING, WHITE}, {"h8", KING, BLACK}}, WHITE);
    const Snapshot start = Take();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Move m = MoveFromId(ParseMove(c.text));
        EXPECT_EQ(m.from, Sq("b7"));
        // The destination starts at the third character, so "b7a8r" yields a8 here, and a
        // promotion letter may follow it.
        EXPECT_EQ(m.to, Sq(c.text + 2));
        // A missing fifth letter, an unknown one such as k, and an upper-case N all give a queen;
        // only lower-case n, b and r choose a lesser piece.
        EXPECT_EQ(m.promote, c.promote);
        EXPECT_TRUE(m.bits & MOVE_PROMOTION);
        EXPECT_EQ(bool(m.bits & MOVE_CAPTURE), c.text[2] == 'a');
        EXPECT_TRUE(SameAs(start));
    }
}

TEST_F(NotationTest, ParseMoveRefusesAListedMoveThatLeavesCheck) {
    // The knight on e2 shields its king from the rook on e8, so e2c3 is generated but fails once
    // made, whereas the king may step off the file to d1.
    Build({{"e1", KING, WHITE}, {"e2", KNIGHT, WHITE}, {"e8", ROOK, BLACK}, {"a8", KING, BLACK}}, WHITE);
    EXPECT_EQ(ParseMove("e2c3"), 0u);
    EXPECT_EQ(ParseMove("e1d1"), MoveId(M("e1", "d1", 0)));
    // Castling comes back with its flag when it is allowed.
    Build({{"e1", KING, WHITE}, {"h1", ROOK, WHITE}, {"a8", KING, BLACK}}, WHITE, CASTLE_WK);
    EXPECT_EQ(ParseMove("e1g1"), MoveId(M("e1", "g1", MOVE_CASTLE)));
    // En passant likewise.
    Build({{"e1", KING, WHITE}, {"e5", PAWN, WHITE}, {"d5", PAWN, BLACK}, {"a8", KING, BLACK}}, WHITE, 0, Sq("d6"));
    // The id must carry all three flags: d6 is empty, and the pawn taken stands on d5.
    EXPECT_EQ(ParseMove("e5d6"), MoveId(M("e5", "d6", MOVE_PAWN | MOVE_CAPTURE | MOVE_EN_PASSANT)));
}

TEST_F(NotationTest, MoveToText) {
    struct Case {
        Move move;
        const char* text;
    };
    const Case cases[] = {
        {M("e7", "e8", MOVE_PAWN | MOVE_PROMOTION, KNIGHT), "e7e8n"},
        {M("e7", "d8", MOVE_PAWN | MOVE_CAPTURE | MOVE_PROMOTION, QUEEN), "e7d8q"},
        {M("a2", "a1", MOVE_PAWN | MOVE_PROMOTION, ROOK), "a2a1r"},
        {M("h2", "h1", MOVE_PAWN | MOVE_PROMOTION, BISHOP), "h2h1b"},
        {M("e1", "g1", MOVE_CASTLE), "e1g1"},
        {M("e8", "c8", MOVE_CASTLE), "e8c8"},
        {M("a1", "h8", MOVE_CAPTURE), "a1h8"},
        // A stale promotion byte on a move without the flag is not written.
        {M("g1", "f3", 0, QUEEN), "g1f3"},
    };
    for (const Case& c : cases) {
        // Wrapping the result in std::string compares characters; two plain char pointers would be
        // compared by address.
        EXPECT_EQ(std::string(MoveToText(c.move)), c.text);
        EXPECT_EQ(std::string(MoveToText(MoveId(c.move))), c.text);
    }
}

TEST_F(NotationTest, IsCoordinateMove) {
    struct Case {
        const char* text;
        int expected;
    };
    // Only the shape of the text is judged, so a 1 does not promise real squares: "ab12" passes
    // although b is no rank. Case matters too, since "e2e4e" passes and "e2e4Q" does not.
    const Case cases[] = {
        {"e2e4", 1}, {"e7e8q", 1}, {"e2-e4", 1}, {"a1h8", 1},   {"Nf3", 0}, {"exd5", 0},
        {"e8=Q", 0}, {"e4", 0},    {"", 0},      {"a1b2c3", 0}, {"O-O", 0}, {"e2e4Q", 0},
        {"12", 0},   {"ab12", 1},  {"e2e4e", 1}, {"help", 0},   {"e2", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(IsCoordinateMove(c.text), c.expected) << '"' << c.text << '"';
}

TEST_F(NotationTest, SquareTextBothWays) {
    for (int sq = 0; sq < 64; ++sq) {
        // The zero fill guarantees a terminator after the two characters, which the comparison and
        // the message below rely on.
        char text[3] = {};
        SquareToText(sq, text);
        EXPECT_EQ(text, SquareName(sq));
        EXPECT_EQ(CoordinateSquare(text), sq) << text;
    }
    // Nothing outside a1..h8 aliases a square, and the text may end after one character.
    for (const char* bad : {"i1", "a9", "a0", "`1", "A1", "h", "", "-", "e\n"})
        EXPECT_EQ(CoordinateSquare(bad), -1) << bad;
    // Both ends of each range are tried with their neighbours: the backquote and i lie just
    // outside a to h, 0 and 9 just outside 1 to 8.
    for (const char c : {'a', 'h', '1', '8', 'i', '0', 'A', '`', '9'}) {
        const int file = c >= 'a' && c <= 'h' ? c - 'a' : -1, rank = c >= '1' && c <= '8' ? c - '1' : -1;
        EXPECT_EQ(FileFromLetter(c), file) << c;
        EXPECT_EQ(RankFromDigit(c), rank) << c;
    }
}

TEST_F(NotationTest, PieceLettersBothWays) {
    // Each string is indexed by piece code, so the test also depends on the codes running from
    // EMPTY at 0 through pawn, knight, bishop, rook and queen to KING at 6.
    const char white[] = ".PNBRQK", black[] = ".pnbrqk";
    for (int piece = EMPTY; piece <= KING; ++piece) {
        EXPECT_EQ(PieceLetter(piece, WHITE), white[piece]);
        EXPECT_EQ(PieceLetter(piece, BLACK), black[piece]);
        if (piece != EMPTY) {
            EXPECT_EQ(PieceFromLetter(white[piece]), piece);
            EXPECT_EQ(PieceFromFenLetter(white[piece]), piece);
            EXPECT_EQ(PieceFromFenLetter(black[piece]), piece);
            EXPECT_EQ(ColorFromFenLetter(white[piece]), WHITE);
            EXPECT_EQ(ColorFromFenLetter(black[piece]), BLACK);
        }
    }
    EXPECT_EQ(PieceLetter(EMPTY, NONE), '.');
    // SAN names pieces in upper case only: a lower-case letter there is a pawn's file.
    for (const char c : {'p', 'n', 'k', 'X', '.', '\0'}) EXPECT_EQ(PieceFromLetter(c), EMPTY) << c;
    // In ASCII the brace and the bracket come right after z and Z, so they catch a letter range
    // that runs one too far.
    for (const char c : {'x', 'X', '.', '{', '[', '\0'}) EXPECT_EQ(PieceFromFenLetter(c), EMPTY) << c;
}

}  // namespace
