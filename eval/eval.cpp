#include "eval/eval.h"

#include "board/board.h"
#include "eval/king_safety.h"
#include "eval/pawn_cache.h"
#include "eval/pawns.h"
#include "eval/pst.h"

std::array<int, 2> eval_material;
std::array<int, 2> eval_positional;
std::array<int, 2> eval_total;
bool eval_endgame;

namespace {

int Material(int color) {
    const Bitboard own = bb_color[color];
    int sum = 0;
    for (int piece = PAWN; piece <= QUEEN; ++piece) sum += piece_value[piece] * PopCount(own & bb_piece[piece]);
    return sum;
}

int TableSum(const std::array<int, 64>& table, Bitboard pieces, int color) {
    int sum = 0;
    while (pieces) {
        const int sq = PopLsb(pieces);
        sum += table[color == WHITE ? flip[sq] : sq];
    }
    return sum;
}

// Rooks and queens have no table.
int Placement(int color) {
    const Bitboard own = bb_color[color];
    const auto& king_table = eval_endgame ? king_endgame_pst : king_pst;
    return TableSum(pawn_pst, own & bb_piece[PAWN], color) + TableSum(knight_pst, own & bb_piece[KNIGHT], color) +
           TableSum(bishop_pst, own & bb_piece[BISHOP], color) + TableSum(king_table, own & bb_piece[KING], color);
}

}  // namespace

int Evaluate() {
    eval_material = {Material(WHITE), Material(BLACK)};
    eval_endgame = eval_material[WHITE] < ENDGAME_MATERIAL || eval_material[BLACK] < ENDGAME_MATERIAL;
    eval_positional = {Placement(WHITE), Placement(BLACK)};
    const std::array<int, 2> pawns = PawnScores();
    eval_positional[WHITE] += pawns[WHITE];
    eval_positional[BLACK] += pawns[BLACK];
    for (int c = WHITE; c <= BLACK; ++c) eval_total[c] = eval_material[c] + eval_positional[c];
    // King safety only matters once the attackers are few enough for the king to come out.
    if (eval_endgame) {
        eval_total[WHITE] += KingSafety(WHITE);
        eval_total[BLACK] += KingSafety(BLACK);
    }
    return side == WHITE ? eval_total[WHITE] - eval_total[BLACK] : eval_total[BLACK] - eval_total[WHITE];
}
