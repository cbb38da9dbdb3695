// Pseudo-legal move lists with their ordering scores, appended to the shared move stack.
#pragma once
#include <cstdint>

void GenMoves();
void GenPawnMoves();
void GenPromotions(int from, int to, int bits);
void GenCaptures();
// The first legal move of the side to move in generation order, as a packed id, or 0 when there
// is none. Generates the ply-0 list (ply is set to 0); the position is the same afterwards.
std::uint32_t FirstLegalMove();

inline constexpr int PROMOTION_SCORE = 1000000;  // plus the piece type
inline constexpr int CAPTURE_SCORE = 100000;     // plus 10 * victim - attacker
