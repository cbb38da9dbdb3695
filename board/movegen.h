// Pseudo-legal move lists with their ordering scores, appended to the position's move stack at
// its ply. Each works on the position it is given; the forms without one work on the game's.
#pragma once
#include <cstdint>
#include <vector>

#include "board/board.h"

void GenMoves(Position& p);
void GenPawnMoves(Position& p);
void GenPromotions(Position& p, int from, int to, int bits);
void GenCaptures(Position& p);
// For a reader of notation that names the piece and its target: part of the list GenMoves
// makes, in its order, that holds every move of the piece type to `to` but no castling (a
// piece's list holds only those; a pawn's may hold its other moves too).
void GenMovesTo(Position& p, int piece, int to);
// The first legal move of the side to move in generation order, as a packed id, or 0 when there
// is none. Generates the ply-0 list (ply is set to 0); the position is the same afterwards.
std::uint32_t FirstLegalMove(Position& p);
// Every legal move of the side to move in generation order, as packed ids; generates the ply-0
// list like FirstLegalMove.
std::vector<std::uint32_t> LegalMoveIds(Position& p);

void GenMoves();
void GenPawnMoves();
void GenPromotions(int from, int to, int bits);
void GenCaptures();
std::uint32_t FirstLegalMove();
std::vector<std::uint32_t> LegalMoveIds();

inline constexpr int PROMOTION_SCORE = 1000000;  // plus the piece type
inline constexpr int CAPTURE_SCORE = 100000;     // plus 10 * victim - attacker
