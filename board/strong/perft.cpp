/*
 * Counts the legal move sequences of a given depth by recursion on one board, each DoMove undone
 * before the next; the last ply counts legal moves without making them.
 */
#include "board/strong/perft.h"

#include "board/strong/movegen.h"

namespace strong {

std::uint64_t Perft(Board& p, int depth) {
    if (depth <= 0) return 1;
    MoveList list;
    Move16* moves = list.moves.data();
    int n = GenerateCaptures(p, moves);
    n += GenerateQuiets(p, moves + n);
    std::uint64_t leaves = 0;
    for (int i = 0; i < n; ++i) {
        if (!IsLegal(p, moves[i])) continue;
        if (depth <= 1) {
            ++leaves;
            continue;
        }
        DoMove(p, moves[i]);
        leaves += Perft(p, depth - 1);
        UndoMove(p);
    }
    return leaves;
}

}  // namespace strong
