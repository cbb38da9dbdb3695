// Pawn-structure scores remembered by the pawns of both colours: the structure changes on few
// moves of a search, and its score depends on nothing else, so a remembered score is exact.
#pragma once
#include <array>

// The scores of EvaluatePawns for WHITE and BLACK in the current position.
std::array<int, 2> PawnScores();
