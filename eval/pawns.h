// Pawn structure: a per-file summary, then a score for one colour.
#pragma once
#include <array>

// Files a..h sit at indices 1..8; 0 and 9 are empty borders so every file has two neighbours.
inline constexpr int PAWN_RANK_NONE = -16843010;  // four bytes of 0xFE

extern std::array<std::array<int, 10>, 2> pawn_file_count;  // written by BuildPawnTables
extern std::array<std::array<int, 10>, 2> pawn_front_rank;  // relative rank of the most advanced pawn
extern std::array<int, 2> pawn_total;

void BuildPawnTables();
int EvaluatePawns(int color);
