#include "board/board.h"
#include "board/movegen.h"
#include "eval/eval.h"
#include "search/search.h"

// Captures only, standing pat on the static score. The clock is not read here.
int Quiesce(int alpha, int beta, int qdepth) {
    ++qnodes;
    const int x = Evaluate();
    // Out of budget, or out of room in the per-ply tables or the history: score the node as it stands.
    if (qdepth <= 0 || ply >= MAX_PLY - 1 || HistRoom() <= 0) return x;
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
        if (score >= beta) return beta;
        if (score > alpha) alpha = score;
    }
    return alpha;
}
