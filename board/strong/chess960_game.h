// The game's position under Chess960 castling, which the game's own board cannot hold. The
// UCI driver keeps it here while UCI_Chess960 is on; the game's board then holds the same
// pieces without castling rights, so that the side to move, check and the clock read as ever,
// and the strong searcher starts from this one, with its castlings and its history.
#pragma once
#include <cstdint>
#include <string>

#include "board/strong/position.h"

namespace strong {

bool Chess960GameActive();
void EndChess960Game();
// Begins a game from the pieces, side to move, en passant square and counters of the game's
// board, with the castlings of the field (checked with CastlingFieldError first).
void BeginChess960Game(const std::string& castling_field);
// Plays the legal move the UCI text names; false, and nothing played, when there is none.
bool PlayChess960Move(const std::string& text);
const Board& Chess960Game();
// The game's position as FEN; with_castling false writes "-" for the game's own board.
std::string Chess960Fen(bool with_castling);
// The legal move the UCI text names, as the game's move id (ToGameMove), or 0.
std::uint32_t Chess960MoveId(const std::string& text);
std::uint64_t Chess960Key();
std::uint64_t Chess960Perft(int depth);
// Chess960Perft split by the legal root moves, in generation order: report hears each root
// move's text and leaf count. Returns the total.
std::uint64_t Chess960PerftDivide(int depth, void (*report)(const std::string& move, std::uint64_t leaves));
// The position for a search: the game's, with only the earlier keys a repetition can reach.
void LoadChess960Game(Board& p);

}  // namespace strong
