// Fail-hard negamax alpha-beta with a capture-only quiescence search at its leaves.
#pragma once
#include <array>
#include <cstdint>

#include "board/types.h"

inline constexpr int MATE_SCORE = 10000;  // a side mated at ply p scores p - MATE_SCORE
inline constexpr int INFINITE_SCORE = 200000;
inline constexpr int PV_BONUS = 10000000;
inline constexpr int QUIESCE_DEPTH = 50;

// Written by Search, cleared by Think.
extern std::array<std::array<std::uint32_t, MAX_PLY>, MAX_PLY> pv;
extern std::array<int, MAX_PLY> pv_length;
extern int follow_pv;
extern int nodes;
extern int qnodes;
extern int max_ply_reached;
extern std::uint32_t start_time;
extern std::uint32_t stop_time;
extern int stop_search;
// Iteration 1 always runs to its end, so a move is found however small the budget.
extern bool clock_armed;

int Search(int depth, int alpha, int beta);
// Swaps the best-scored entry of the ply's list from `from` on into place; the first of equal
// scores wins.
void PickMove(int from);
int Quiesce(int alpha, int beta, int qdepth);
