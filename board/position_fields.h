// A position as a FEN or a training record spells it: the squares, the side to move, the
// castling rights, the en-passant square and the two move counters, without the key, the
// history or the move lists the board builds from them.
#pragma once
#include <array>

#include "board/board.h"
#include "board/types.h"

struct PositionFields {
    std::array<Square, 64> squares;  // EMPTY squares have colour NONE
    int side, castle, ep, fifty, full_move;
};

// Sets the position up from the fields alone: a fresh history that starts at the move number
// (a full_move below 1 counts as 1), no earlier position counting for repetition, the key
// computed from the board.
void PlaceFields(Position& p, const PositionFields& f);
PositionFields ReadFields(const Position& p);
