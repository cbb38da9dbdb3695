// Position keys.
#pragma once
#include <array>
#include <cstdint>

#include "board/board.h"

// Row 0 (EMPTY) stays zero, so a key term for an empty square changes nothing.
extern std::array<std::array<std::array<std::uint64_t, 64>, 2>, 7> zobrist_piece;  // filled by InitZobrist
extern std::array<std::uint64_t, 65> zobrist_ep;
extern std::array<std::uint64_t, 16> zobrist_castle;
extern std::uint64_t zobrist_side;
// For each colour and each of ranks 2 to 7, the XOR of the pawn keys of every set of squares on
// the rank (by its 8-bit occupancy): the pawns' part of a recomputed key in six look-ups.
extern std::array<std::array<std::array<std::uint64_t, 256>, 6>, 2> pawn_rank_keys;  // filled by InitZobrist

std::uint64_t Rand64();
void InitZobrist();
// The key of the position from scratch; without one, of the game's.
std::uint64_t ComputeHash(const Position& p);
std::uint64_t ComputeHash();
