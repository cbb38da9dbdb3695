// Square sets as 64-bit masks; the board keeps them beside its square array.
#pragma once
#include <cstdint>

using Bitboard = std::uint64_t;

inline constexpr Bitboard FILE_A_BB = 0x0101010101010101ULL;
inline constexpr Bitboard FILE_H_BB = FILE_A_BB << 7;

constexpr Bitboard SquareBB(int sq) { return Bitboard(1) << sq; }
inline int Lsb(Bitboard b) { return __builtin_ctzll(b); }
inline int Msb(Bitboard b) { return 63 - __builtin_clzll(b); }
// Without a population-count instruction in the target the builtin becomes a library call; the
// evaluation counts material on every node, so the count is done inline instead.
inline int PopCount(Bitboard b) {
#if defined(__POPCNT__)
    return __builtin_popcountll(b);
#else
    b -= (b >> 1) & 0x5555555555555555ULL;
    b = (b & 0x3333333333333333ULL) + ((b >> 2) & 0x3333333333333333ULL);
    b = (b + (b >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
    return int((b * 0x0101010101010101ULL) >> 56);
#endif
}

// Removes and returns the lowest square, so loops visit squares from a1 upwards.
inline int PopLsb(Bitboard& b) {
    int sq = Lsb(b);
    b &= b - 1;
    return sq;
}
