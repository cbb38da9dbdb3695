/*
 * Writes pseudo-legal moves into the caller's buffer in two sets that share no move, and answers
 * questions about single moves without changing the board. IsLegal leans on the checkers and pins
 * of the current state, so FinishSetup or a make function must have filled them. IsPseudoLegal
 * repeats the generators' conditions for one move, so a change to their rules must be made there
 * too.
 */
#include "board/strong/movegen.h"

namespace strong {

namespace {

constexpr Bitboard RANK_1 = 0xFFULL, RANK_2 = RANK_1 << 8, RANK_7 = RANK_1 << 48, RANK_8 = RANK_1 << 56;

// Queen first: the flag runs from 7 down to 4, giving queen, rook, bishop, knight.
inline Move16* Promotions(Move16* out, int from, int to) {
    for (int flag = FLAG_PROMOTION + 3; flag >= FLAG_PROMOTION; --flag) *out++ = MakeMove16(from, to, flag);
    return out;
}

inline Move16* Spread(Move16* out, int from, Bitboard targets) {
    while (targets) *out++ = MakeMove16(from, PopLsb(targets));
    return out;
}

inline Bitboard Forward(Bitboard b, int color) { return color == WHITE ? b << 8 : b >> 8; }

// The rights alone do not do: king and rook at home (a set-up may grant rights the board does
// not support), nothing else on their way, and no attack on the king's way, its start included.
// King and rook are off the board while the squares are tested: in Chess960 the rook may be
// all that shields the king's landing square from a rook or queen further along the rank.
bool CastlingAllowed(const Board& p, int index) {
    const int us = p.side;
    const CastleRule& r = p.castling.rules[index];
    if (!(Current(p).castle & (1 << index)) || Current(p).checkers) return false;
    if (p.squares[r.king_from] != MakePiece(us, KING) || p.squares[r.rook_from] != MakePiece(us, ROOK)) return false;
    if (Occupied(p) & r.empty) return false;
    // XOR clears both bits because the test of the home squares has already proved them occupied.
    const Bitboard occupied = Occupied(p) ^ SquareBB(r.king_from) ^ SquareBB(r.rook_from);
    for (Bitboard b = r.safe; b;)
        if (AttackersTo(p, PopLsb(b), occupied) & p.colors[us ^ 1]) return false;
    return true;
}

// A castling move names the king's square and its landing square on the g- or c-file.
bool CastleMoveAllowed(const Board& p, Move16 m) {
    const int to = To(m);
    if (File(to) != 2 && File(to) != 6) return false;
    const int index = CastleIndexOfLanding(p.side, to);
    const CastleRule& r = p.castling.rules[index];
    // The index comes from side and landing square alone, so the rule's own squares are compared
    // with the move's to turn down a wrong start.
    return r.king_from == From(m) && r.king_to == to && CastlingAllowed(p, index);
}

// En passant needs its victim where it should be: a set-up may name any square.
bool EnPassantSound(const Board& p, int ep) {
    if (ep == NO_SQUARE || p.squares[ep]) return false;
    const int victim = p.side == WHITE ? ep - 8 : ep + 8;
    // The range test comes before the read: with White to move, an en passant square of 3 gives
    // victim -5.
    return victim >= 0 && victim < 64 && p.squares[victim] == MakePiece(p.side ^ 1, PAWN);
}

}  // namespace

int GenerateCaptures(const Board& p, Move16* out) {
    Move16* const start = out;
    const int us = p.side, them = us ^ 1;
    const Bitboard enemies = p.colors[them], empty = ~Occupied(p);
    const Bitboard last = us == WHITE ? RANK_8 : RANK_1;
    for (Bitboard pawns = Pieces(p, us, PAWN) & ~last; pawns;) {
        const int from = PopLsb(pawns);
        Bitboard hits = attacks.pawn[us][from] & enemies;
        const Bitboard push = Forward(SquareBB(from), us) & empty & last;
        // All forward targets lie on one rank, so either every move here promotes or none does. A
        // white pawn on a7 with a8 empty and an enemy on b8 makes eight moves.
        if ((hits | push) & last) {
            for (hits |= push; hits;) out = Promotions(out, from, PopLsb(hits));
        } else {
            while (hits) *out++ = MakeMove16(from, PopLsb(hits));
        }
    }
    const int ep = Current(p).ep;
    // Pawn attacks are mirrored: the squares an enemy pawn on the en passant square would hit are
    // those our pawns can take from.
    if (EnPassantSound(p, ep))
        for (Bitboard b = attacks.pawn[them][ep] & Pieces(p, us, PAWN); b;)
            *out++ = MakeMove16(PopLsb(b), ep, FLAG_EN_PASSANT);
    for (Bitboard b = p.colors[us] & ~p.pieces[PAWN]; b;) {
        const int from = PopLsb(b);
        out = Spread(out, from, PieceAttacks(TypeOf(p.squares[from]), from, Occupied(p)) & enemies);
    }
    return int(out - start);
}

int GenerateQuiets(const Board& p, Move16* out) {
    Move16* const start = out;
    const int us = p.side;
    const Bitboard empty = ~Occupied(p);
    const Bitboard last = us == WHITE ? RANK_8 : RANK_1, second = us == WHITE ? RANK_2 : RANK_7;
    const int step = us == WHITE ? 8 : -8;
    const Bitboard pawns = Pieces(p, us, PAWN) & ~last;
    Bitboard single = Forward(pawns, us) & empty & ~last;
    // The inner step is masked with the empty squares too, so a piece directly in front stops the
    // double push. From e2 (12) the pawn passes 20 and lands on 28; the loop recovers 28 - 16 =
    // 12.
    Bitboard twice = Forward(Forward(pawns & second, us) & empty, us) & empty;
    while (twice) {
        const int to = PopLsb(twice);
        *out++ = MakeMove16(to - 2 * step, to, FLAG_DOUBLE_PUSH);
    }
    while (single) {
        const int to = PopLsb(single);
        *out++ = MakeMove16(to - step, to);
    }
    for (Bitboard b = p.colors[us] & ~p.pieces[PAWN]; b;) {
        const int from = PopLsb(b);
        out = Spread(out, from, PieceAttacks(TypeOf(p.squares[from]), from, Occupied(p)) & empty);
    }
    for (const bool king_side : {true, false}) {
        const int index = CastleIndex(us, king_side);
        if (CastlingAllowed(p, index))
            *out++ = MakeMove16(p.castling.rules[index].king_from, p.castling.rules[index].king_to, FLAG_CASTLE);
    }
    return int(out - start);
}

// Filters in place: kept never passes i, so no unread move is overwritten. The buffer must hold
// the full pseudo-legal count, not just the legal moves.
int GenerateLegal(const Board& p, Move16* out) {
    int n = GenerateCaptures(p, out);
    n += GenerateQuiets(p, out + n);
    int kept = 0;
    for (int i = 0; i < n; ++i)
        if (IsLegal(p, out[i])) out[kept++] = out[i];
    return kept;
}

bool IsLegal(const Board& p, Move16 m) {
    const int us = p.side, them = us ^ 1;
    const int king = KingOf(p, us);
    if (king == NO_SQUARE) return true;
    const int from = From(m), to = To(m);
    const State& st = Current(p);
    if (Flag(m) == FLAG_EN_PASSANT) {
        const int victim = us == WHITE ? to - 8 : to + 8;
        // En passant empties two squares at once, which the pin mask cannot show: with a king on
        // a5, pawns on d5 and e5 and an enemy rook on h5, neither pawn is marked pinned. Slider
        // attacks are therefore worked out afresh.
        const Bitboard occupied = (Occupied(p) ^ SquareBB(from) ^ SquareBB(victim)) | SquareBB(to);
        return !(RookAttacks(king, occupied) & (Pieces(p, them, ROOK) | Pieces(p, them, QUEEN))) &&
               !(BishopAttacks(king, occupied) & (Pieces(p, them, BISHOP) | Pieces(p, them, QUEEN))) &&
               !(attacks.knight[king] & Pieces(p, them, KNIGHT)) &&
               !(attacks.pawn[us][king] & Pieces(p, them, PAWN) & ~SquareBB(victim));
    }
    if (from == king) {
        if (Flag(m) == FLAG_CASTLE) return true;  // the generator checked every square
        // The king leaves its square first, or it would shade the squares behind it: checked by a
        // rook on a1, a king on e1 would seem free to step to f1.
        return !(AttackersTo(p, to, Occupied(p) ^ SquareBB(from)) & p.colors[them]);
    }
    // Clearing the lowest bit leaves something only under double check, when just a king move
    // helps. A single checker must be captured or blocked.
    if (st.checkers) {
        // Another king of the same colour counts as a piece; only the first is guarded.
        if (st.checkers & (st.checkers - 1)) return false;
        const int checker = Lsb(st.checkers);
        if (!((attacks.between[king][checker] | st.checkers) & SquareBB(to))) return false;
    }
    // A pinned piece may still move along the line it shares with the king, up to taking the
    // pinner.
    return !(st.pinned & SquareBB(from)) || (attacks.line[king][from] & SquareBB(to));
}

bool IsPseudoLegal(const Board& p, Move16 m) {
    // The flag field has four bits, but 8 to 15 stand for no move.
    if (m == NO_MOVE || Flag(m) > FLAG_PROMOTION + 3) return false;
    // Before the tests of the destination: a Chess960 king may stay put or land on its rook.
    if (Flag(m) == FLAG_CASTLE) return CastleMoveAllowed(p, m);
    const int us = p.side, from = From(m), to = To(m), flag = Flag(m);
    const int piece = p.squares[from];
    if (!piece || ColorOf(piece) != us || from == to) return false;
    const int target = p.squares[to];
    if (target && ColorOf(target) == us) return false;
    const Bitboard to_bb = SquareBB(to);
    if (TypeOf(piece) != PAWN) {
        return flag == FLAG_NORMAL && (PieceAttacks(TypeOf(piece), from, Occupied(p)) & to_bb);
    }
    const Bitboard last = us == WHITE ? RANK_8 : RANK_1;
    if (SquareBB(from) & last) return false;
    const bool promotes = to_bb & last;
    if (flag == FLAG_EN_PASSANT)
        return to == Current(p).ep && EnPassantSound(p, to) && (attacks.pawn[us][from] & to_bb);
    if (promotes != IsPromotion(m)) return false;
    const int step = us == WHITE ? 8 : -8;
    if (flag == FLAG_DOUBLE_PUSH)
        return (SquareBB(from) & (us == WHITE ? RANK_2 : RANK_7)) && to == from + 2 * step && !target &&
               !p.squares[from + step];
    // A blocked push fails here as well: the target is then occupied, and pawn attacks do not
    // cover the square ahead.
    if (target) return attacks.pawn[us][from] & to_bb;
    return to == from + step;
}

bool GivesCheck(const Board& p, Move16 m) {
    const int them = p.side ^ 1;
    const int king = KingOf(p, them);
    if (king == NO_SQUARE) return false;
    const int from = From(m), to = To(m);
    // OR, not XOR, for the destination: on a capture it is already occupied and must stay so.
    Bitboard occupied = (Occupied(p) ^ SquareBB(from)) | SquareBB(to);
    int type = IsPromotion(m) ? PromotionType(m) : TypeOf(p.squares[from]);
    int landing = to;
    if (Flag(m) == FLAG_EN_PASSANT) occupied ^= SquareBB(p.side == WHITE ? to - 8 : to + 8);
    if (Flag(m) == FLAG_CASTLE) {
        const CastleRule& r = CastleRuleOf(p, m);
        occupied =
            (Occupied(p) ^ SquareBB(r.king_from) ^ SquareBB(r.rook_from)) | SquareBB(r.king_to) | SquareBB(r.rook_to);
        landing = r.rook_to;
        type = ROOK;
    }
    const Bitboard direct = type == PAWN ? attacks.pawn[p.side][landing] : PieceAttacks(type, landing, occupied);
    if (direct & SquareBB(king)) return true;
    // A slider behind the moved piece, uncovered.
    const Bitboard own = p.colors[p.side] & occupied;
    return (RookAttacks(king, occupied) & own & (p.pieces[ROOK] | p.pieces[QUEEN])) ||
           (BishopAttacks(king, occupied) & own & (p.pieces[BISHOP] | p.pieces[QUEEN]));
}

}  // namespace strong
