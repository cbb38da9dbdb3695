// Pseudo-legal move lists with their ordering scores, appended to the shared move stack.
#pragma once

void GenMoves();
void GenPawnMoves();
void GenPromotions(int from, int to, int bits);
void GenCaptures();

inline constexpr int PROMOTION_SCORE = 1000000;  // plus the piece type
inline constexpr int CAPTURE_SCORE = 100000;     // plus 10 * victim - attacker
