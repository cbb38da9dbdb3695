// Position keys.
#pragma once
#include <array>
#include <cstdint>

// Row 0 (EMPTY) stays zero, so a key term for an empty square changes nothing.
extern std::array<std::array<std::array<std::uint64_t, 64>, 2>, 7> zobrist_piece;  // filled by InitZobrist
extern std::array<std::uint64_t, 65> zobrist_ep;
extern std::array<std::uint64_t, 16> zobrist_castle;
extern std::uint64_t zobrist_side;

std::uint64_t Rand64();
void InitZobrist();
std::uint64_t ComputeHash();
