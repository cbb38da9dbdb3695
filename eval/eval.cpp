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

struct TableSum {
    int sum;
    int count;
};

// The table entries of a set of pieces, and how many there are: the placement and the
// material of the piece type in one pass.
template <int Color>
TableSum SumOf(const std::array<int, 64>& table, Bitboard pieces) {
    TableSum t{0, 0};
    while (pieces) {
        const int sq = PopLsb(pieces);
        t.sum += table[Color == WHITE ? flip[sq] : sq];
        ++t.count;
    }
    return t;
}

// Material and the placement of knights and bishops, given the pawns' terms; the king's table
// waits for the phase, which the material of both sides decides. Rooks and queens have no table.
struct SideTerms {
    int material;
    int placement;
};

template <int Color>
SideTerms Terms(const PawnTerms& pawn_terms) {
    const Bitboard own = bb_color[Color];
    const TableSum pawns{pawn_terms.placement[Color], pawn_terms.count[Color]};
    const TableSum knights = SumOf<Color>(knight_pst, own & bb_piece[KNIGHT]);
    const TableSum bishops = SumOf<Color>(bishop_pst, own & bb_piece[BISHOP]);
    const int material = piece_value[PAWN] * pawns.count + piece_value[KNIGHT] * knights.count +
                         piece_value[BISHOP] * bishops.count + piece_value[ROOK] * PopCount(own & bb_piece[ROOK]) +
                         piece_value[QUEEN] * PopCount(own & bb_piece[QUEEN]);
    return {material, pawns.sum + knights.sum + bishops.sum};
}

template <int Color>
int KingPlacement() {
    return SumOf<Color>(eval_endgame ? king_endgame_pst : king_pst, bb_color[Color] & bb_piece[KING]).sum;
}

}  // namespace

int Evaluate() {
    const PawnTerms& pawns = CurrentPawnTerms();
    const SideTerms white = Terms<WHITE>(pawns), black = Terms<BLACK>(pawns);
    eval_material = {white.material, black.material};
    eval_endgame = eval_material[WHITE] < ENDGAME_MATERIAL || eval_material[BLACK] < ENDGAME_MATERIAL;
    eval_positional = {white.placement + KingPlacement<WHITE>(), black.placement + KingPlacement<BLACK>()};
    eval_positional[WHITE] += pawns.structure[WHITE];
    eval_positional[BLACK] += pawns.structure[BLACK];
    for (int c = WHITE; c <= BLACK; ++c) eval_total[c] = eval_material[c] + eval_positional[c];
    // King safety only matters once the attackers are few enough for the king to come out.
    if (eval_endgame) {
        eval_total[WHITE] += KingSafety(WHITE);
        eval_total[BLACK] += KingSafety(BLACK);
    }
    return side == WHITE ? eval_total[WHITE] - eval_total[BLACK] : eval_total[BLACK] - eval_total[WHITE];
}
