#include "board/board.h"
#include "board/movegen.h"
#include "eval/eval.h"
#include "search/classic/search.h"

// Captures only, standing pat on the static score. A single leaf's capture search can grow
// without bound on a crowded board, so the clock is read here too, but only every few thousand
// nodes: often enough to keep the hard limit, rarely enough to cost nothing. Like Search, it
// takes its moves back on the way out when it stops.
int Quiesce(int alpha, int beta, int qdepth) {
    ++qnodes;
    if (qnodes % QUIESCE_POLL_INTERVAL == 0 && MustStop()) {
        stop_search = 1;
        return 0;
    }
    const int x = Evaluate();
    // Out of budget, out of room in the per-ply tables or the history, or past the leaf's cap:
    // score the node as it stands.
    if (qdepth <= 0 || ply >= MAX_PLY - 1 || HistRoom() <= 0 || qnodes - leaf_qnodes_start > settings.leaf_qnode_cap)
        return x;
    if (ply > max_ply_reached) max_ply_reached = ply;
    if (x >= beta) return beta;
    if (x > alpha) alpha = x;

    GenCaptures();
    for (int i = first_move[ply]; i < first_move[ply + 1]; ++i) {
        PickMove(i);
        if (!MakeMove(move_stack[i].move)) continue;
        if (ply > max_ply_reached) max_ply_reached = ply;
        const int score = -Quiesce(-beta, -alpha, qdepth - 1);
        TakeBack();
        if (stop_search) return 0;
        if (score >= beta) return beta;
        if (score > alpha) alpha = score;
    }
    return alpha;
}
