// The four castlings as one table: the moves, the generator, the rights a board supports and
// the FEN letters all read their geometry from here.
#pragma once
#include <array>
#include <initializer_list>

#include "board/bitboard.h"
#include "board/types.h"

struct Castling {
    int right;  // CASTLE_WK, CASTLE_WQ, CASTLE_BK or CASTLE_BQ
    int color;
    char letter;  // in a FEN's castling field
    int king_from, king_to, rook_from, rook_to;
    Bitboard must_be_empty;  // between king and rook
    int safe1, safe2;        // squares the king crosses or reaches, which the opponent may not attack
};

constexpr Bitboard SquaresBB(std::initializer_list<int> list) {
    Bitboard b = 0;
    for (int sq : list) b |= SquareBB(sq);
    return b;
}

// In the order the generator offers them: White's king side, queen side, then Black's.
inline constexpr Castling castlings[] = {
    {CASTLE_WK, WHITE, 'K', 4, 6, 7, 5, SquaresBB({5, 6}), 5, 6},
    {CASTLE_WQ, WHITE, 'Q', 4, 2, 0, 3, SquaresBB({1, 2, 3}), 2, 3},
    {CASTLE_BK, BLACK, 'k', 60, 62, 63, 61, SquaresBB({61, 62}), 61, 62},
    {CASTLE_BQ, BLACK, 'q', 60, 58, 56, 59, SquaresBB({57, 58, 59}), 58, 59},
};

// The rights that survive a move from or to each square: a king or rook leaving home, or a
// rook taken there, ends the castlings that need it.
constexpr std::array<int, 64> MakeCastleMask() {
    std::array<int, 64> mask{};
    mask.fill(CASTLE_WK | CASTLE_WQ | CASTLE_BK | CASTLE_BQ);
    for (const Castling& c : castlings) {
        mask[c.king_from] &= ~c.right;
        mask[c.rook_from] &= ~c.right;
    }
    return mask;
}

inline constexpr std::array<int, 64> castle_mask = MakeCastleMask();
static_assert(castle_mask[4] == 12 && castle_mask[0] == 13 && castle_mask[7] == 14 && castle_mask[60] == 3 &&
              castle_mask[56] == 7 && castle_mask[63] == 11 && castle_mask[27] == 15);
