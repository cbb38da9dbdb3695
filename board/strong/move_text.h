// Moves as the UCI protocol writes them, read and written on the strong board itself: the
// game's own board knows only the standard castlings, and a Chess960 castling is written as
// the king taking its own rook (e1h1, or b1a1, or g1h1 when the king does not move at all).
#pragma once
#include <string>

#include "board/strong/position.h"

namespace strong {

// The square the text of the move names as its destination: the rook's for a Chess960
// castling, else the move's own.
int ShownTo(const Board& p, Move16 m);
// From, shown destination, and a promotion's letter: "e2e4", "e7e8q", "e1h1".
std::string MoveText(const Board& p, Move16 m);
// The legal move of the position whose text this is, or NO_MOVE.
Move16 ParseMoveText(const Board& p, const std::string& text);

}  // namespace strong
