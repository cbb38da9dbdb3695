#include "board/perft.h"

#include "board/movegen.h"

int perft_depth_cap = MAX_PLY;

// Every leaf is made and taken back, so the count also exercises the key cross-check.
std::uint64_t Perft(Position& p, int depth) {
    if (depth <= 0) return 1;
    if (p.ply >= MAX_PLY) return 0;
    GenMoves(p);
    std::uint64_t leaves = 0;
    for (int i = p.first_move[p.ply]; i < p.first_move[p.ply + 1]; ++i) {
        if (!MakeMove(p, p.move_stack[i].move)) continue;
        leaves += depth == 1 ? 1 : Perft(p, depth - 1);
        TakeBack(p);
    }
    return leaves;
}

std::uint64_t PerftDivide(Position& p, int depth, void (*report)(Move root, std::uint64_t leaves)) {
    depth = CappedPerftDepth(depth);
    p.ply = 0;
    GenMoves(p);
    std::uint64_t total = 0;
    for (int i = p.first_move[0]; i < p.first_move[1]; ++i) {
        const Move m = p.move_stack[i].move;
        if (!MakeMove(p, m)) continue;
        const std::uint64_t leaves = Perft(p, depth - 1);
        TakeBack(p);
        report(m, leaves);
        total += leaves;
    }
    p.ply = 0;
    return total;
}

std::uint64_t Perft(int depth) { return Perft(game_position, depth); }
std::uint64_t PerftDivide(int depth, void (*report)(Move root, std::uint64_t leaves)) {
    return PerftDivide(game_position, depth, report);
}
