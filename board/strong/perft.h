// Leaf counts of the strong searcher's board, to hold its generator against the game board's.
#pragma once
#include <cstdint>

#include "board/strong/position.h"

namespace strong {

std::uint64_t Perft(Board& p, int depth);

}  // namespace strong
