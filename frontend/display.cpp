#include "frontend/display.h"

#include <cstdio>

#include "board/board.h"
#include "board/notation.h"

void PrintBoard() {
    std::printf("\n\n");
    for (int rank = 7; rank >= 0; --rank) {
        std::printf("\t%d  ", rank + 1);
        for (int file = 0; file < 8; ++file) {
            const Square s = board[file + 8 * rank];
            std::printf("%c ", PieceLetter(s.piece, s.color));
        }
        std::printf("\n");
    }
    std::printf("\n\t   a b c d e f g h\n");
    std::printf("\n\n");
}

void ListMoves(int legal_only) {
    ply = 0;
    std::printf("\nPossible Moves:\n");
    int count = 0;
    for (int i = first_move[0]; i < ply_end[0]; ++i) {
        const Move m = move_stack[i].move;
        if (legal_only == 1) {
            if (!MakeMove(m)) continue;
            TakeBack();
        }
        std::printf("%s ", MoveToText(m));
        ++count;
    }
    std::printf("\nTotal Moves: %i\n\n", count);
}
