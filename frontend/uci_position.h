// The UCI position command: the start position or a FEN, then a list of moves.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// `words` follow "position". A FEN the engine cannot use leaves the previous position; a move
// that is not legal ends the list there. Both are reported as info strings.
void UciPosition(const std::vector<std::string>& words);

// The legal move of the current position that UCI coordinate text (e2e4, e7e8q) names, or 0.
// A promotion needs its letter, and only a promotion may have one.
std::uint32_t ParseUciMove(const std::string& text);

// The current position as FEN; the move number counts from the set-up's plies. Under
// UCI_Chess960 the castling field is X-FEN's.
std::string CurrentFen();

// The start position under the rules UCI_Chess960 names: for ucinewgame and a switch of rules.
void ResetUciPosition();
