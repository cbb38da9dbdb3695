#include "search/strong/see.h"

#include "board/board.h"
#include "board/sliders.h"

namespace {

// The least valuable piece of the colour among the attackers, as its type; EMPTY for none.
int LeastValuable(Bitboard attackers, int color, Bitboard& from) {
    for (int piece = PAWN; piece <= KING; ++piece) {
        const Bitboard b = attackers & bb_color[color] & bb_piece[piece];
        if (b) {
            from = b & (0 - b);
            return piece;
        }
    }
    from = 0;
    return EMPTY;
}

}  // namespace

int See(Move m) {
    if (m.bits & MOVE_CASTLE) return 0;
    const int to = m.to;
    std::array<int, 32> gain{};
    int d = 0;
    Bitboard occupied = bb_color[WHITE] | bb_color[BLACK];
    if (m.bits & MOVE_EN_PASSANT) {
        gain[0] = see_value[PAWN];
        occupied ^= SquareBB(side == WHITE ? to - 8 : to + 8);
    } else {
        gain[0] = see_value[board[to].piece];
    }
    int on_square = board[m.from].piece;
    if (m.bits & MOVE_PROMOTION) {
        gain[0] += see_value[m.promote] - see_value[PAWN];
        on_square = m.promote;
    }
    Bitboard from = SquareBB(m.from);
    int color = side;
    for (;;) {
        ++d;
        gain[d] = see_value[on_square] - gain[d - 1];
        // Neither side can improve by going on: the sign of the result is settled.
        if ((-gain[d - 1] > gain[d] ? -gain[d - 1] : gain[d]) < 0 || d == 31) break;
        occupied ^= from;
        color ^= 1;
        const Bitboard attackers = AttackersTo(to, occupied) & occupied;
        const int piece = LeastValuable(attackers, color, from);
        if (piece == EMPTY) break;
        // A king may only take last, when nothing of the other side defends the square.
        if (piece == KING && (attackers & bb_color[color ^ 1])) break;
        on_square = piece;
    }
    while (--d) gain[d - 1] = -(-gain[d - 1] > gain[d] ? -gain[d - 1] : gain[d]);
    return gain[0];
}
