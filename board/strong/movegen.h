// Move generation of the strong searcher's board: pseudo-legal captures (with every promotion)
// and quiet moves apart, so the move picker can stop before the quiet ones; a cheap legality
// test by the pins and checkers each state keeps; and a test that a move from the table or
// the killer lists could have been generated here.
#pragma once
#include <array>

#include "board/strong/position.h"

namespace strong {

// No position, however crowded its set-up, has more pseudo-legal moves: every one of the 64
// destinations is reached from at most 16 squares, and promotions add fewer than 100.
inline constexpr int MAX_MOVES = 1152;

struct MoveList {
    std::array<Move16, MAX_MOVES> moves;
    int count = 0;
};

// Captures, en passant and promotions; they are written from out on, and the count returned.
int GenerateCaptures(const Board& p, Move16* out);
// Every other move, castling included.
int GenerateQuiets(const Board& p, Move16* out);
// Both, then only the legal ones.
int GenerateLegal(const Board& p, Move16* out);

// For a pseudo-legal move: does it leave the mover's own king unattacked?
bool IsLegal(const Board& p, Move16 m);
// For any 16-bit value: is it one of the position's pseudo-legal moves?
bool IsPseudoLegal(const Board& p, Move16 m);
// Would the move give check? For pseudo-legal moves.
bool GivesCheck(const Board& p, Move16 m);

}  // namespace strong
