// Static exchange evaluation: the material a capture sequence on one square wins or loses when
// both sides always recapture with their least valuable piece and may stop at any time.
#pragma once
#include <array>

#include "board/strong/position.h"

namespace strong {

inline constexpr std::array<int, 7> see_value = {0, 100, 320, 330, 500, 950, 20000};

// The gain of the move for the side to move, in see_value units. Castling scores 0; a quiet
// move scores what the opponent wins by taking the moved piece, or 0.
int See(const Board& p, Move16 m);

}  // namespace strong
