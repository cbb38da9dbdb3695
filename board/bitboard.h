// Square sets as 64-bit masks; the board keeps them beside its square array.
#pragma once
#include <cstdint>

using Bitboard = std::uint64_t;

inline constexpr Bitboard FILE_A_BB = 0x0101010101010101ULL;
inline constexpr Bitboard FILE_H_BB = FILE_A_BB << 7;

constexpr Bitboard SquareBB(int sq) { return Bitboard(1) << sq; }
inline int Lsb(Bitboard b) { return __builtin_ctzll(b); }
inline int Msb(Bitboard b) { return 63 - __builtin_clzll(b); }
inline int PopCount(Bitboard b) { return __builtin_popcountll(b); }

// Removes and returns the lowest square, so loops visit squares from a1 upwards.
inline int PopLsb(Bitboard& b) {
    int sq = Lsb(b);
    b &= b - 1;
    return sq;
}
