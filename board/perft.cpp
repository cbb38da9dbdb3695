#include "board/perft.h"

#include "board/board.h"
#include "board/movegen.h"

int perft_depth_cap = MAX_PLY;

// Every leaf is made and taken back, so the count also exercises the key cross-check.
std::uint64_t Perft(int depth) {
    if (depth <= 0) return 1;
    if (ply >= MAX_PLY) return 0;
    GenMoves();
    std::uint64_t leaves = 0;
    for (int i = first_move[ply]; i < first_move[ply + 1]; ++i) {
        if (!MakeMove(move_stack[i].move)) continue;
        leaves += depth == 1 ? 1 : Perft(depth - 1);
        TakeBack();
    }
    return leaves;
}

std::uint64_t PerftDivide(int depth, void (*report)(Move root, std::uint64_t leaves)) {
    depth = CappedPerftDepth(depth);
    ply = 0;
    GenMoves();
    std::uint64_t total = 0;
    for (int i = first_move[0]; i < first_move[1]; ++i) {
        const Move m = move_stack[i].move;
        if (!MakeMove(m)) continue;
        const std::uint64_t leaves = Perft(depth - 1);
        TakeBack();
        report(m, leaves);
        total += leaves;
    }
    ply = 0;
    return total;
}
