// Leaf counts of the move tree, through the engine's own generation and make/take-back.
#pragma once
#include <cstdint>

std::uint64_t Perft(int depth);
