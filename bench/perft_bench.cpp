// Perft leaves per second of both boards on the same position: the game's board (every leaf
// made and taken back, the key cross-check included) and the strong searcher's (leaves counted
// at the last ply without being made, as its search needs no more).
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "board/board.h"
#include "board/offsets.h"
#include "board/perft.h"
#include "board/strong/game_position.h"
#include "board/strong/perft.h"
#include "board/zobrist.h"
#include "frontend/fen.h"

namespace {

template <typename Count>
void Report(const char* board_name, int depth, Count count) {
    const auto start = std::chrono::steady_clock::now();
    const std::uint64_t leaves = count();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%-7s perft %d: %llu leaves, %.3f s, %.0f leaves/s\n", board_name, depth, (unsigned long long)leaves,
                seconds, seconds > 0 ? double(leaves) / seconds : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
    const char* fen = argc > 1 ? argv[1] : "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
    const int depth = argc > 2 ? std::atoi(argv[2]) : 6;
    InitMoveTables();
    InitZobrist();
    strong::InitAttacks();
    LoadFenText(fen);
    Report("game", depth, [depth] { return Perft(depth); });
    static strong::Board position;
    strong::LoadGamePosition(position);
    Report("strong", depth, [depth] { return strong::Perft(position, depth); });
    return 0;
}
