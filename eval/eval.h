// Static evaluation from the side to move's point of view; a pawn is worth 90.
#pragma once
#include <array>

inline constexpr int ENDGAME_MATERIAL = 1200;

// Working values of the last call, kept for the diagnostics.
extern std::array<int, 2> eval_material;
extern std::array<int, 2> eval_positional;
extern std::array<int, 2> eval_total;
extern bool eval_endgame;

int Evaluate();
