// Perft leaves per second: every leaf made and taken back, the key cross-check included.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "board/board.h"
#include "board/offsets.h"
#include "board/perft.h"
#include "board/zobrist.h"
#include "frontend/fen.h"

int main(int argc, char** argv) {
    const char* fen = argc > 1 ? argv[1] : "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
    const int depth = argc > 2 ? std::atoi(argv[2]) : 6;
    InitMoveTables();
    InitZobrist();
    LoadFenText(fen);
    auto start = std::chrono::steady_clock::now();
    std::uint64_t leaves = Perft(depth);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("perft %d: %llu leaves, %.3f s, %.0f leaves/s\n", depth, (unsigned long long)leaves, seconds,
                seconds > 0 ? double(leaves) / seconds : 0.0);
    return 0;
}
