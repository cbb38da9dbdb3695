// The castlings of one position, as data the board carries: where king and rook start and land,
// which squares must be empty and which the king may not cross under attack. Standard chess
// has its four fixed ones; a Chess960 set-up puts king and rooks anywhere on the back rank,
// and the same rules then hold for every start: the king lands on the g- or c-file and the
// rook beside it, on the f- or d-file.
#pragma once
#include <array>

#include "board/bitboard.h"
#include "board/types.h"

namespace strong {

struct CastleRule {
    int king_from = NO_SQUARE, king_to = NO_SQUARE, rook_from = NO_SQUARE, rook_to = NO_SQUARE;
    Bitboard empty = 0;  // every square king and rook pass or reach, except their own
    Bitboard safe = 0;   // the squares the king crosses and lands on, its landing square always
};

// The castlings by right, White's king side, queen side, then Black's: rule i is right 1 << i,
// as CASTLE_WK..CASTLE_BQ number them.
struct CastleSetup {
    std::array<CastleRule, 4> rules{};
    std::array<int, 64> mask{};  // the rights that survive a move from or to each square
    // Chess960 rules: a castling is written as the king taking its own rook (e1h1), since the
    // king's own step may be one square or none; standard chess writes the king's step (e1g1).
    bool chess960 = false;
};

inline constexpr int ALL_RIGHTS = CASTLE_WK | CASTLE_WQ | CASTLE_BK | CASTLE_BQ;

// The rule of a castling by its colour and side; the king's landing square tells the side.
constexpr int CastleIndex(int color, bool king_side) { return 2 * color + (king_side ? 0 : 1); }
constexpr int CastleIndexOfLanding(int color, int king_to) { return CastleIndex(color, File(king_to) == 6); }

constexpr Bitboard SpanBB(int a, int b) {
    Bitboard span = 0;
    for (int sq = a < b ? a : b; sq <= (a < b ? b : a); ++sq) span |= SquareBB(sq);
    return span;
}

// The castling of the king on `king_from` with the rook on `rook_from`, both on one back rank.
constexpr CastleRule MakeCastleRule(int king_from, int rook_from) {
    const int rank_start = king_from & ~7;
    const bool king_side = rook_from > king_from;
    CastleRule r;
    r.king_from = king_from;
    r.rook_from = rook_from;
    r.king_to = rank_start + (king_side ? 6 : 2);
    r.rook_to = rank_start + (king_side ? 5 : 3);
    const Bitboard own = SquareBB(king_from) | SquareBB(rook_from);
    r.empty = (SpanBB(king_from, r.king_to) | SpanBB(rook_from, r.rook_to)) & ~own;
    // The landing square always, even when it is the king's own: a king that stays put can
    // still be left in check once its rook leaves the square beside it.
    r.safe = (SpanBB(king_from, r.king_to) & ~SquareBB(king_from)) | SquareBB(r.king_to);
    return r;
}

// Gives the setup the castling of rule `index`; a king or rook leaving home, or a rook taken
// there, ends it.
constexpr void AddCastling(CastleSetup& s, int index, int king_from, int rook_from) {
    s.rules[index] = MakeCastleRule(king_from, rook_from);
    s.mask[king_from] &= ~(1 << index);
    s.mask[rook_from] &= ~(1 << index);
}

// No castling at all: every right survives every move, and none can be granted.
constexpr CastleSetup NoCastling() {
    CastleSetup s;
    s.mask.fill(ALL_RIGHTS);
    return s;
}

constexpr CastleSetup StandardCastling() {
    CastleSetup s = NoCastling();
    AddCastling(s, CastleIndex(WHITE, true), 4, 7);
    AddCastling(s, CastleIndex(WHITE, false), 4, 0);
    AddCastling(s, CastleIndex(BLACK, true), 60, 63);
    AddCastling(s, CastleIndex(BLACK, false), 60, 56);
    return s;
}

inline constexpr CastleSetup standard_castling = StandardCastling();
// The standard rules are the game board's own, square for square.
static_assert(standard_castling.mask[4] == 12 && standard_castling.mask[0] == 13 && standard_castling.mask[7] == 14 &&
              standard_castling.mask[60] == 3 && standard_castling.mask[56] == 7 && standard_castling.mask[63] == 11 &&
              standard_castling.mask[27] == 15);
static_assert(standard_castling.rules[1].empty == (SquareBB(1) | SquareBB(2) | SquareBB(3)) &&
              standard_castling.rules[1].safe == (SquareBB(2) | SquareBB(3)));

}  // namespace strong
