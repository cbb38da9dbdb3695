// The evaluation of the strong searcher: middlegame and endgame terms blended by the material
// left, from the side to move's point of view. A pawn is worth about 100 in the endgame.
#pragma once
#include "board/strong/position.h"

namespace strong {

// Kept well inside the mate scores, so no static score can pass for a mate.
inline constexpr int EVAL_LIMIT = 5000;

// Fills the board's material and piece-square table; idempotent and safe from any thread.
void InitEval();
int Evaluate(const Board& p);
// Game phase from 0 (bare kings and pawns) to 24 (all pieces on), for pruning margins.
int Phase(const Board& p);

}  // namespace strong
