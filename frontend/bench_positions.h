// The benchmark positions: the classic search's fixed-depth benchmark, its signature test and
// the strong searcher's benchmark (the bench programs, and the engine's own bench command for
// testing frameworks) all search these.
#pragma once

struct BenchPosition {
    const char* name;
    const char* fen;  // nullptr: the built-in benchmark position
    int depth;        // the classic search's depth
};

inline constexpr BenchPosition bench_positions[] = {
    {"benchmark", nullptr, 6},
    {"start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 7},
    {"ruy lopez", "r1bqkbnr/1ppp1ppp/p1n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 0 4", 6},
    {"castled middlegame", "r1bq1rk1/pp2bppp/2n1pn2/2pp4/2PP4/2N1PN2/PP2BPPP/R1BQ1RK1 w - - 0 8", 6},
    {"tactical middlegame", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 5},
    {"rook endgame", "8/5pk1/6p1/8/3R4/6P1/5PK1/1r6 w - - 0 40", 8},
    {"pawn endgame", "8/1p4p1/p1p2k2/P1P2p2/1P3P2/6KP/8/8 w - - 0 45", 10},
    {"promotions", "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1", 6},
};

// The strong searcher goes this much deeper than the classic one.
inline constexpr int STRONG_BENCH_EXTRA_DEPTH = 4;
