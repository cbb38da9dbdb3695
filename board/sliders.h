// Attack sets of the sliding pieces on a given occupancy, for code that wants whole sets rather
// than the yes/no answer of Attacked.
#pragma once
#include "board/attack.h"

// The squares a slider on sq reaches along one ray: up to and including the first blocker.
inline Bitboard RayAttacks(int dir, int sq, Bitboard occupied) {
    const Bitboard ray = attack_tables.ray[dir][sq];
    const Bitboard blockers = ray & occupied;
    if (!blockers) return ray;
    const int first = dir < 4 ? Lsb(blockers) : Msb(blockers);
    return ray & ~attack_tables.ray[dir][first];
}

inline Bitboard RookAttacks(int sq, Bitboard occupied) {
    return RayAttacks(0, sq, occupied) | RayAttacks(1, sq, occupied) | RayAttacks(4, sq, occupied) |
           RayAttacks(5, sq, occupied);
}

inline Bitboard BishopAttacks(int sq, Bitboard occupied) {
    return RayAttacks(2, sq, occupied) | RayAttacks(3, sq, occupied) | RayAttacks(6, sq, occupied) |
           RayAttacks(7, sq, occupied);
}

// Every piece of either colour that attacks sq on the given occupancy.
inline Bitboard AttackersTo(int sq, Bitboard occupied) {
    const Bitboard diagonal = bb_piece[BISHOP] | bb_piece[QUEEN];
    const Bitboard straight = bb_piece[ROOK] | bb_piece[QUEEN];
    return (attack_tables.pawn[BLACK][sq] & bb_color[WHITE] & bb_piece[PAWN]) |
           (attack_tables.pawn[WHITE][sq] & bb_color[BLACK] & bb_piece[PAWN]) |
           (attack_tables.knight[sq] & bb_piece[KNIGHT]) | (attack_tables.king[sq] & bb_piece[KING]) |
           (BishopAttacks(sq, occupied) & diagonal) | (RookAttacks(sq, occupied) & straight);
}
