// Attack sets of the strong searcher's board: leaper tables, and slider attacks by magic
// multiplication, found once at start-up from a fixed seed so every run uses the same tables.
#pragma once
#include <array>
#include <cstdint>

#include "board/bitboard.h"
#include "board/types.h"

namespace strong {

struct Magic {
    Bitboard mask;  // the squares whose occupancy matters, edges excluded
    Bitboard multiplier;
    const Bitboard* attacks;
    int shift;
};

struct MagicTables {
    std::array<std::array<Bitboard, 64>, 2> pawn;  // [colour][square]
    std::array<Bitboard, 64> knight;
    std::array<Bitboard, 64> king;
    std::array<std::array<Bitboard, 64>, 64> between;  // squares strictly between two aligned squares
    std::array<std::array<Bitboard, 64>, 64> line;     // the whole line through two aligned squares
    std::array<Magic, 64> rook;
    std::array<Magic, 64> bishop;
};
extern MagicTables attacks;  // filled by InitAttacks

// Idempotent and safe to call from several threads at once.
void InitAttacks();

inline unsigned MagicIndex(const Magic& m, Bitboard occupied) {
    return unsigned(((occupied & m.mask) * m.multiplier) >> m.shift);
}
inline Bitboard RookAttacks(int sq, Bitboard occupied) {
    const Magic& m = attacks.rook[sq];
    return m.attacks[MagicIndex(m, occupied)];
}
inline Bitboard BishopAttacks(int sq, Bitboard occupied) {
    const Magic& m = attacks.bishop[sq];
    return m.attacks[MagicIndex(m, occupied)];
}
inline Bitboard QueenAttacks(int sq, Bitboard occupied) {
    return RookAttacks(sq, occupied) | BishopAttacks(sq, occupied);
}

// Attacks of a piece type other than the pawn from sq on the occupancy.
inline Bitboard PieceAttacks(int type, int sq, Bitboard occupied) {
    switch (type) {
        case KNIGHT: return attacks.knight[sq];
        case BISHOP: return BishopAttacks(sq, occupied);
        case ROOK: return RookAttacks(sq, occupied);
        case QUEEN: return QueenAttacks(sq, occupied);
        case KING: return attacks.king[sq];
        default: return 0;
    }
}

}  // namespace strong
