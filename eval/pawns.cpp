#include "eval/pawns.h"

#include "board/board.h"

std::array<std::array<int, 10>, 2> pawn_file_count;
std::array<std::array<int, 10>, 2> pawn_front_rank;
std::array<int, 2> pawn_total;

void BuildPawnTables() {
    pawn_total = {0, 0};
    for (int c = WHITE; c <= BLACK; ++c) {
        pawn_file_count[c].fill(0);
        pawn_front_rank[c].fill(PAWN_RANK_NONE);
        Bitboard pawns = bb_piece[PAWN] & bb_color[c];
        while (pawns) {
            const int sq = PopLsb(pawns);
            const int f = File(sq) + 1;
            const int r = c == WHITE ? Rank(sq) : 7 - Rank(sq);
            ++pawn_file_count[c][f];
            ++pawn_total[c];
            if (r > pawn_front_rank[c][f]) pawn_front_rank[c][f] = r;
        }
    }
}

int EvaluatePawns(int color) {
    if (pawn_total[color] == 0) return 0;
    const auto& count = pawn_file_count[color];
    const auto& front = pawn_front_rank[color];
    const bool opponent_pawnless = pawn_total[color ^ 1] == 0;
    int score = 0;
    for (int f = 1; f <= 8; ++f) {
        if (count[f] > 0) {
            score += 50 - 50 * count[f];
            if (count[f - 1] == 0 && count[f + 1] == 0) score -= 30;
        }
        if (opponent_pawnless) score += 50;
        // Empty files hold the sentinel, so two empty neighbours compare equal and earn it too.
        if (front[f - 1] >= front[f] - 1 && front[f - 1] <= front[f] + 1) score += 10;
    }
    return score;
}
