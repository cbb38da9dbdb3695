#include "eval/king_safety.h"

#include "board/attack.h"
#include "board/board.h"
#include "board/offsets.h"

int KingSafety(int color) {
    const int king = KingSquare(color);
    if (king == NO_SQUARE) return 0;
    int score = 0;
    for (int r = 0; r < ray_count[KING]; ++r) {
        const int t = move_table[KING][king][r][0];
        if (t == OFF_BOARD) {
            score -= 5;
            continue;
        }
        if (Attacked(t, color ^ 1)) score -= 15;
        if (board[t].color == color) score += 10;
    }
    return score;
}
