#include "search/strong/see.h"

namespace strong {

namespace {

// The least valuable piece of the colour among the attackers, as its type; 0 for none.
int LeastValuable(const Board& p, Bitboard attackers, int color, Bitboard& from) {
    for (int type = PAWN; type <= KING; ++type) {
        const Bitboard b = attackers & Pieces(p, color, type);
        if (b) {
            from = b & (0 - b);
            return type;
        }
    }
    from = 0;
    return 0;
}

}  // namespace

int See(const Board& p, Move16 m) {
    if (Flag(m) == FLAG_CASTLE) return 0;
    const int to = To(m);
    std::array<int, 32> gain{};
    int d = 0;
    Bitboard occupied = Occupied(p);
    if (Flag(m) == FLAG_EN_PASSANT) {
        gain[0] = see_value[PAWN];
        occupied ^= SquareBB(p.side == WHITE ? to - 8 : to + 8);
    } else {
        gain[0] = see_value[TypeOf(p.squares[to])];
    }
    int on_square = TypeOf(p.squares[From(m)]);
    if (IsPromotion(m)) {
        gain[0] += see_value[PromotionType(m)] - see_value[PAWN];
        on_square = PromotionType(m);
    }
    Bitboard from = SquareBB(From(m));
    int color = p.side;
    for (;;) {
        ++d;
        gain[d] = see_value[on_square] - gain[d - 1];
        // Neither side can improve by going on: the sign of the result is settled.
        if ((-gain[d - 1] > gain[d] ? -gain[d - 1] : gain[d]) < 0 || d == 31) break;
        occupied ^= from;
        color ^= 1;
        const Bitboard attackers = AttackersTo(p, to, occupied) & occupied;
        const int piece = LeastValuable(p, attackers, color, from);
        if (piece == 0) break;
        // A king may only take last, when nothing of the other side defends the square.
        if (piece == KING && (attackers & p.colors[color ^ 1])) break;
        on_square = piece;
    }
    while (--d) gain[d - 1] = -(-gain[d - 1] > gain[d] ? -gain[d - 1] : gain[d]);
    return gain[0];
}

}  // namespace strong
