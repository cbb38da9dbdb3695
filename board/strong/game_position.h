// The bridge between the game's own board (the one the console, the protocols and the book
// move on) and the strong searcher's board: the position with its history of keys, so that a
// repetition of a position of the game counts in the search, and moves both ways.
#pragma once
#include <cstdint>

#include "board/strong/position.h"

namespace strong {

// The game's current position, with the keys of the positions since the last capture or pawn
// move below it; the Chess960 game's while one is held (chess960_game.h).
void LoadGamePosition(Board& p);
// The move as the game's board writes it (its packed id with the board's flags); a Chess960
// castling's destination is its rook's square, as its UCI text names it.
std::uint32_t ToGameMove(const Board& p, Move16 m);
// The legal move of this position with the id's squares and promotion, or NO_MOVE.
Move16 FromGameMove(const Board& p, std::uint32_t id);

}  // namespace strong
