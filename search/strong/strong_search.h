// The recursive part of the strong searcher and the state one search shares across its nodes.
#pragma once
#include <array>
#include <cstdint>

#include "board/types.h"
#include "search/strong/strong_time.h"

struct StrongSearchState {
    long long nodes;  // quiescence nodes included
    long long qnodes;
    long long node_limit;  // 0 for none
    int seldepth;
    bool stopped;
    int root_depth;               // the running iteration's
    long long leaf_qnodes_start;  // qnodes when the running leaf's capture search began
    TimePlan time;
    std::array<std::array<std::uint32_t, MAX_PLY + 1>, MAX_PLY + 1> pv;
    std::array<int, MAX_PLY + 1> pv_length;
    std::array<int, MAX_PLY + 1> static_eval;
    std::array<bool, MAX_PLY + 1> null_played;  // the move into this ply was a null move
};
extern StrongSearchState strong_state;  // written by StrongThink and the search below it

// Scores mates as MATE_SCORE - plies like the classic search; these never occur otherwise.
inline constexpr int STRONG_INFINITE = 32000;
int StrongSearch(int depth, int alpha, int beta, bool cut_node);
int StrongQuiesce(int alpha, int beta);
// Fills the reduction table; StrongThink calls it before the first search.
void InitStrongReductions();
