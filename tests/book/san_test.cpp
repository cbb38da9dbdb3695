// SAN tokens to coordinate text and the attack test it relies on.
#include <cstring>
#include <sstream>
#include <string>

#include "book/pgn/pgn.h"
#include "book_test_util.h"

namespace book_test {
namespace {

using San = BookTest;

const char ILL[] = "ERROR!!! PGN file is ill-formed!\n";
const char NO_PIECE[] = "Piece not found, PGN Error!\n";

// Pieces as "wKe1 bRd8 ..." on an empty board, then the side to move.
void Place(const char* pieces, int to_move) {
    ClearBoard();
    std::istringstream words(pieces);
    std::string w;
    while (words >> w) {
        const int color = w[0] == 'w' ? WHITE : BLACK;
        const int piece = static_cast<int>(std::strchr(piece_char, w[1]) - piece_char);
        SetSquare(CoordinateSquare(w.c_str() + 2), piece, color);
    }
    side = to_move;
    xside = to_move ^ 1;
    castle = 0;
    ep = NO_SQUARE;
    hash = ComputeHash();
}

struct SanCase {
    const char* moves;   // coordinate moves from the initial position
    const char* pieces;  // or, when set, a placed position with White to move ('w') or Black ('b')
    char to_move;
    const char* san;
    const char* text;  // the coordinate text, empty when it names nothing
    const char* printed;
};

const SanCase san_cases[] = {
    {"", nullptr, 0, "e4", "e2e4", ""},
    {"", nullptr, 0, "e3", "e2e3", ""},
    {"", nullptr, 0, "Nf3", "g1f3", ""},
    {"", nullptr, 0, "Nc3+", "b1c3", ""},
    {"", nullptr, 0, "Nc3#", "b1c3", ""},
    {"", nullptr, 0, "Nf3!?", "g1f3", ""},
    {"", nullptr, 0, "e4!", "e2e4", ""},
    {"", nullptr, 0, "Nbxd7+!!", "", ILL},  // the console may pass more than 7 characters
    {"", nullptr, 0, "Nf4", "", ILL},
    {"", nullptr, 0, "Zf3", "", NO_PIECE},
    {"", nullptr, 0, "Pe4", "", NO_PIECE},
    {"", nullptr, 0, "O-O", "e1g1", ""},
    {"", nullptr, 0, "0-0", "e1g1", ""},
    {"", nullptr, 0, "O-O-O", "e1c1", ""},
    {"e2e4", nullptr, 0, "e5", "e7e5", ""},
    {"e2e4", nullptr, 0, "d6", "d7d6", ""},
    {"e2e4", nullptr, 0, "O-O-O", "e8c8", ""},
    {"e2e4", nullptr, 0, "0-0", "e8g8", ""},
    {"e2e4 d7d5", nullptr, 0, "exd5", "e4d5", ""},
    {"e2e4 d7d5", nullptr, 0, "e4xd5", "e4d5", ""},
    {"e2e4 d7d5", nullptr, 0, "Bb5+", "f1b5", ""},
    {"e2e4 a7a6 e4e5 d7d5", nullptr, 0, "exd6", "e5d6", ""},  // en passant: the square is empty
    {"e2e4 d7d5", nullptr, 0, "cxd5", "", ILL},
    // Malformed squares and prefixes never reach the board.
    // No lower-case file letter and no piece letter in front: the piece is what is missing.
    {"", nullptr, 0, "", "", NO_PIECE},
    {"", nullptr, 0, "e", "", NO_PIECE},
    {"", nullptr, 0, "Load", "", NO_PIECE},
    {"", nullptr, 0, "$1", "", ILL},
    {"", nullptr, 0, "i4", "", ILL},
    {"", nullptr, 0, "e9", "", ILL},
    {"", nullptr, 0, "Nx", "", ILL},
    {"", nullptr, 0, "Qxz9", "", ILL},
    {"", nullptr, 0, "N~~", "", ILL},
    {"", nullptr, 0, "zxd5", "", ILL},
    {"", nullptr, 0, "xd5", "", NO_PIECE},
    {"", nullptr, 0, "(1", "", ILL},
    {"", nullptr, 0, "1-0", "", NO_PIECE},
    {"", nullptr, 0, "*", "", NO_PIECE},
    // Promotions.
    {nullptr, "wKa1 bKh8 wPe7 bRd8", 'w', "exd8=N", "e7d8n", ""},
    {nullptr, "wKa1 bKh8 wPe7 bRd8", 'w', "exd8=Q+", "e7d8q", ""},
    {nullptr, "wKa1 bKh8 wPe7 bRd8", 'w', "exd8Q", "e7d8q", ""},
    {nullptr, "wKa1 bKh8 wPe7 bRd8", 'w', "e8=Q", "e7e8q", ""},
    {nullptr, "wKa1 bKh8 wPe7 bRd8", 'w', "e8=R", "e7e8r", ""},
    {nullptr, "wKa1 bKh8 wPe7 bRd8", 'w', "e8B", "e7e8b", ""},
    {nullptr, "wKa1 bKh8 wPe7 bRd8", 'w', "e8", "e7e8", ""},
    {nullptr, "wKa1 bKh8 bPd2 wRc1", 'b', "d1=Q", "d2d1q", ""},
    {nullptr, "wKa1 bKh8 bPd2 wRc1", 'b', "dxc1=N", "d2c1n", ""},
    {nullptr, "wKa8 bKh8 bPd2", 'w', "d1=Q", "", ILL},
    // Disambiguation.
    {nullptr, "wKe1 bKe8 wNb1 wNf3", 'w', "Nbd2", "b1d2", ""},
    {nullptr, "wKe1 bKe8 wNb1 wNf3", 'w', "Nfd2", "f3d2", ""},
    {nullptr, "wKe1 bKe8 wNb1 wNf3", 'w', "N1d2", "b1d2", ""},
    {nullptr, "wKe1 bKe8 wNb1 wNf3", 'w', "N3d2", "f3d2", ""},
    {nullptr, "wKe1 bKe8 wNb1 wNf3", 'w', "Nd2", "b1d2", ""},
    {nullptr, "wKe1 bKe8 wNb1 wNf3", 'w', "Ncd2", "", ILL},
    {nullptr, "wKe1 bKe8 wNb1 wNf3", 'w', "NBd2", "", ILL},
    {nullptr, "wKa1 bKh8 wQh4 wQe4", 'w', "Qh4e1", "h4e1", ""},
    {nullptr, "wKa1 bKh8 wQh4 wQe4", 'w', "Qe1", "e4e1", ""},
    {nullptr, "wKa1 bKh8 wQh4 wQe4 bNe1", 'w', "Qh4xe1#", "h4e1", ""},
    // Correct SAN names no square when the other candidate is pinned: the legal one is meant.
    {nullptr, "wKe1 wNd1 wNg2 bRa1 bKh8", 'w', "Ne3", "g2e3", ""},
    {nullptr, "wKe1 wRd2 wRd6 bBb4 bKh8", 'w', "Rd4", "d6d4", ""},
    // With no legal candidate the lowest is named, and the move is then refused.
    {nullptr, "wKe1 wNd1 bRa1 bKh8", 'w', "Ne3", "d1e3", ""},
};

TEST_F(San, TokensDecodeForTheSideToMove) {
    for (const SanCase& c : san_cases) {
        SCOPED_TRACE(std::string(c.san) + " after '" + (c.moves ? c.moves : c.pieces) + "'");
        NewGame(0);
        if (c.pieces)
            Place(c.pieces, c.to_move == 'w' ? WHITE : BLACK);
        else
            Play(c.moves);
        const auto before = board;
        const std::uint64_t key = hash;
        char token[32] = {};
        std::strncpy(token, c.san, sizeof token - 1);
        char out[8];
        std::memset(out, '?', sizeof out);
        ::testing::internal::CaptureStdout();
        DecodeSan(token, out);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.printed);
        EXPECT_EQ(out[5] | out[6] | out[7], 0);
        if (c.text[0]) {
            EXPECT_EQ(std::string(out, strnlen(out, 8)), c.text);
        } else {
            EXPECT_EQ(out[0] | out[1] | out[2] | out[3], 0);
            EXPECT_EQ(ParseMove(out), 0u);
        }
        EXPECT_EQ(hash, key);
        for (int sq = 0; sq < 64; ++sq) ASSERT_EQ(board[sq].piece, before[sq].piece);
    }
}

TEST_F(San, PieceAttacksFollowsPieceMovement) {
    struct Case {
        const char* from;
        const char* to;
        int attacks;
    };
    const Case cases[] = {
        {"g1", "f3", 1}, {"g1", "e2", 0},                   // own piece
        {"e2", "d3", 1}, {"e2", "f3", 1}, {"e2", "e3", 0},  // pawns attack diagonally only
        {"h2", "g3", 1}, {"a7", "b6", 1}, {"d1", "d3", 0},  // blocked
        {"a1", "a3", 0}, {"e4", "e5", 0},                   // empty origin
        {"b8", "a6", 1}, {"b8", "d7", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + c.to);
        EXPECT_EQ(PieceAttacks(CoordinateSquare(c.from), CoordinateSquare(c.to)), c.attacks);
    }
    // A pawn's diagonal never wraps to the far file: h2 + 9 is a4, a7 - 9 is h5.
    Place("wKe1 bKe8 wPh2 bPa4 bPa7 wPh5", WHITE);
    EXPECT_EQ(PieceAttacks(CoordinateSquare("h2"), CoordinateSquare("a4")), 0);
    EXPECT_EQ(PieceAttacks(CoordinateSquare("a7"), CoordinateSquare("h5")), 0);
    // A slider stops at the first occupied square, and captures it.
    Place("wKa1 bKh8 bRe8 wPe4", BLACK);
    EXPECT_EQ(PieceAttacks(CoordinateSquare("e8"), CoordinateSquare("e5")), 1);
    EXPECT_EQ(PieceAttacks(CoordinateSquare("e8"), CoordinateSquare("e4")), 1);
    EXPECT_EQ(PieceAttacks(CoordinateSquare("e8"), CoordinateSquare("e3")), 0);
    for (int bad : {-1, 64, 100, 255}) {
        EXPECT_EQ(PieceAttacks(bad, 20), 0);
        EXPECT_EQ(PieceAttacks(12, bad), 0);
    }
}

}  // namespace
}  // namespace book_test
