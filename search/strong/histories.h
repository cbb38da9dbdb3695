// What one search thread learns about moves as it searches: the history of quiet moves by
// side and squares, the killers of each ply, and the reply that refuted each opponent's move.
#pragma once
#include <array>

#include "board/strong/position.h"

namespace strong {

inline constexpr int HISTORY_MAX = 16384;

struct Histories {
    std::array<std::array<std::array<int, 64>, 64>, 2> butterfly;  // [side][from][to]
    std::array<std::array<Move16, 64>, 16> counter;                // reply to the opponent's [piece][to]
    std::array<std::array<Move16, 2>, MAX_SEARCH_PLY + 2> killers;
};

// Moves the value toward the bonus's sign, the less the closer it already is to the bound.
inline void Nudge(int& value, int bonus) { value += bonus - value * (bonus < 0 ? -bonus : bonus) / HISTORY_MAX; }

}  // namespace strong
