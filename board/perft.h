// Leaf counts of the move tree, through the engine's own generation and make/take-back.
#pragma once
#include <cstdint>

#include "board/board.h"
#include "board/types.h"

// The deepest count the console and the drivers hand to Perft, whatever depth was asked for; only
// harnesses that must keep every command short lower it.
extern int perft_depth_cap;

// The depth a count asked for at `depth` runs to.
inline int CappedPerftDepth(int depth) { return depth < perft_depth_cap ? depth : perft_depth_cap; }

// Each counts on the position it is given; the forms without one count on the game's.
std::uint64_t Perft(Position& p, int depth);
// Perft split by the legal root moves, in generation order: report is called once per root move
// with its leaf count. Returns the total. Leaves ply at 0.
std::uint64_t PerftDivide(Position& p, int depth, void (*report)(Move root, std::uint64_t leaves));
std::uint64_t Perft(int depth);
std::uint64_t PerftDivide(int depth, void (*report)(Move root, std::uint64_t leaves));
