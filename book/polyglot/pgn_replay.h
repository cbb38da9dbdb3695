// Replaying game scores on a position of the caller's own (board/board.h), for polyglot keys:
// every builder thread replays its games on its own Position, never on the game's.
#pragma once
#include <string_view>

#include "board/board.h"

// Plays the one legal move the SAN text names (check marks, castling with O or 0, promotions
// with or without '='), which `move` receives; false, with the position as it was, when the text
// names none or is ambiguous. However long the game, the history never fills: a replay looks at
// no earlier position.
bool PlayReplaySan(Position& p, std::string_view san, Move& move);
