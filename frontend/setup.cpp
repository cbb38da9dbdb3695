/*
 * Edits the global board through SetSquare and finishes with EndSetup once the squares are in
 * place. LoadBenchmark overwrites all 64 squares and sets the side, castling, en-passant and move
 * counters itself; DropPiece writes a single square.
 */
#include "frontend/setup.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "board/board.h"
#include "board/notation.h"

namespace {

constexpr int W = WHITE, B = BLACK, N = NONE;

// Both tables are in diagram order: index 0 is a8, 7 is h8, 56 is a1.
constexpr std::array<int, 64> bench_color = {
    N, B, B, N, N, B, B, N,  //
    B, N, N, N, N, B, B, B,  //
    N, B, N, B, B, N, B, N,  //
    N, N, N, B, N, N, W, N,  //
    N, N, B, W, N, N, N, N,  //
    N, N, W, N, N, N, W, N,  //
    W, W, W, N, N, W, W, W,  //
    W, N, W, N, W, N, W, N,  //
};

constexpr std::array<int, 64> bench_piece = {
    EMPTY, ROOK,  BISHOP, EMPTY,  EMPTY, ROOK,  KING,   EMPTY,  //
    PAWN,  EMPTY, EMPTY,  EMPTY,  EMPTY, PAWN,  PAWN,   PAWN,   //
    EMPTY, PAWN,  EMPTY,  QUEEN,  PAWN,  EMPTY, KNIGHT, EMPTY,  //
    EMPTY, EMPTY, EMPTY,  KNIGHT, EMPTY, EMPTY, KNIGHT, EMPTY,  //
    EMPTY, EMPTY, PAWN,   PAWN,   EMPTY, EMPTY, EMPTY,  EMPTY,  //
    EMPTY, EMPTY, PAWN,   EMPTY,  EMPTY, EMPTY, PAWN,   EMPTY,  //
    PAWN,  PAWN,  QUEEN,  EMPTY,  EMPTY, PAWN,  BISHOP, PAWN,   //
    ROOK,  EMPTY, BISHOP, EMPTY,  ROOK,  EMPTY, KING,   EMPTY,  //
};

// Flips the rank and keeps the file: board square 0 (a1) reads table index 56, the white rook in
// the bottom row, and square 63 (h8) reads index 7.
constexpr int BenchSquareMap(int sq) { return sq ^ 56; }

}  // namespace

void LoadBenchmark() {
    for (int sq = 0; sq < 64; ++sq) {
        const int i = BenchSquareMap(sq);
        SetSquare(sq, bench_piece[i], bench_color[i]);
    }
    side = WHITE;
    ep = NO_SQUARE;
    castle = 0;
    hply = 20;
    fifty = 0;
    EndSetup();
}

void DropPiece(char* text) {
    const int color = ColorFromFenLetter(text[0]);
    const int piece = PieceFromFenLetter(text[0]);
    const std::size_t length = std::strlen(text);
    // In "P@d4" the square starts at index 2. The length test comes first, so a shorter word gives
    // -1 and is refused without reading past its end.
    const int sq = length >= 4 ? CoordinateSquare(text + 2) : -1;
    if (piece == EMPTY || sq < 0) {
        std::printf("Invalid syntax\n");
        return;
    }
    SetSquare(sq, piece, color);
    EndSetup();
}
