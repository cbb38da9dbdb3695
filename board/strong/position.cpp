/*
 * Makes and unmakes moves on one board value backed by a stack of states. DoMove pushes a state,
 * moves the pieces while key and sums follow, flips the side and works out checkers and pins for
 * the player now to move. UndoMove pops and puts back just the pieces, so calls must pair up in
 * reverse order. A set-up runs ClearPosition, PutPiece for each piece, then FinishSetup, with
 * rights and en passant square in the state before that last call.
 */
#include "board/strong/position.h"

#include <cassert>

#include "board/board.h"
#include "board/zobrist.h"

namespace strong {

std::array<std::array<Phased16, 64>, 16> psq_table;

namespace {

// Unmake moves pieces back without the key and sums: the popped state holds the old ones.
inline void Place(Board& p, int sq, int piece) {
    const Bitboard b = SquareBB(sq);
    p.squares[sq] = std::uint8_t(piece);
    p.pieces[0] |= b;
    p.pieces[TypeOf(piece)] |= b;
    p.colors[ColorOf(piece)] |= b;
}

// The square must be occupied: the XORs toggle bits, and on an empty square the colour board would
// gain a piece.
inline void Lift(Board& p, int sq) {
    const int piece = p.squares[sq];
    const Bitboard b = SquareBB(sq);
    p.squares[sq] = 0;
    p.pieces[0] ^= b;
    p.pieces[TypeOf(piece)] ^= b;
    p.colors[ColorOf(piece)] ^= b;
}

// Make moves pieces with the key and the material and placement sums in step.
inline void AddPiece(Board& p, State& st, int sq, int piece) {
    Place(p, sq, piece);
    st.changes.on_piece[st.changes.on] = std::uint8_t(piece);
    st.changes.on_square[st.changes.on++] = std::uint8_t(sq);
    st.key ^= zobrist_piece[TypeOf(piece)][ColorOf(piece)][sq];
    st.psq.mg += psq_table[piece][sq].mg;
    st.psq.eg += psq_table[piece][sq].eg;
}

inline void RemovePiece(Board& p, State& st, int sq) {
    const int piece = p.squares[sq];
    Lift(p, sq);
    // Two slots each way are enough because no move lifts or places more than two pieces; DoMove
    // clears the counters first.
    st.changes.off_piece[st.changes.off] = std::uint8_t(piece);
    st.changes.off_square[st.changes.off++] = std::uint8_t(sq);
    st.key ^= zobrist_piece[TypeOf(piece)][ColorOf(piece)][sq];
    st.psq.mg -= psq_table[piece][sq].mg;
    st.psq.eg -= psq_table[piece][sq].eg;
}

// Castling lifts king and rook before it places them: in Chess960 either may land where the
// other stood.
void MakeCastle(Board& p, State& st, Move16 m) {
    const CastleRule& r = CastleRuleOf(p, m);
    const int king = p.squares[r.king_from], rook = p.squares[r.rook_from];
    RemovePiece(p, st, r.king_from);
    RemovePiece(p, st, r.rook_from);
    AddPiece(p, st, r.king_to, king);
    AddPiece(p, st, r.rook_to, rook);
    st.captured = 0;
}

void UnmakeCastle(Board& p, Move16 m) {
    const CastleRule& r = CastleRuleOf(p, m);
    const int king = p.squares[r.king_to], rook = p.squares[r.rook_to];
    Lift(p, r.king_to);
    Lift(p, r.rook_to);
    Place(p, r.king_from, king);
    Place(p, r.rook_from, rook);
}

// Checkers and pins of the side to move, for the legality test and the check extension.
void ComputeChecks(Board& p, State& st) {
    const int us = p.side, them = us ^ 1;
    const int king = KingOf(p, us);
    st.checkers = st.pinned = 0;
    if (king == NO_SQUARE) return;
    const Bitboard occupied = Occupied(p);
    st.checkers = AttackersTo(p, king, occupied) & p.colors[them];
    const Bitboard straight = p.pieces[ROOK] | p.pieces[QUEEN], diagonal = p.pieces[BISHOP] | p.pieces[QUEEN];
    // Rays over an empty board find enemy sliders lined up with the king, whatever stands between.
    Bitboard snipers = ((RookAttacks(king, 0) & straight) | (BishopAttacks(king, 0) & diagonal)) & p.colors[them];
    while (snipers) {
        const Bitboard between = attacks.between[king][PopLsb(snipers)] & occupied;
        // Exactly one piece between, and of the king's colour, is a pin. With a king on e1, an
        // enemy rook on e8 and a knight on e4, the knight is marked; a second piece on e6 gives
        // two bits and no pin.
        if (between && !(between & (between - 1)) && (between & p.colors[us])) st.pinned |= between;
    }
}

#ifdef KH_CHECK_KEYS
void CheckState(const Board& p) { assert(Current(p).key == ComputeKey(p)); }
#else
inline void CheckState(const Board&) {}
#endif

// Every move but castling: the capture, the piece's step or promotion, a pawn's counters.
void MakeOrdinary(Board& p, State& st, Move16 m) {
    const int from = From(m), to = To(m), flag = Flag(m);
    const int us = p.side, piece = p.squares[from];
    int captured = 0;
    if (flag == FLAG_EN_PASSANT) {
        const int victim = us == WHITE ? to - 8 : to + 8;
        captured = p.squares[victim];
        RemovePiece(p, st, victim);
    } else if (p.squares[to]) {
        captured = p.squares[to];
        // The victim goes before the mover arrives: Place only sets bits, so the old piece would
        // linger in the type and colour boards.
        RemovePiece(p, st, to);
    }
    st.captured = captured;
    if (captured) st.fifty = 0;

    RemovePiece(p, st, from);
    AddPiece(p, st, to, IsPromotion(m) ? MakePiece(us, PromotionType(m)) : piece);
    if (TypeOf(piece) == PAWN) {
        st.fifty = 0;
        if (flag == FLAG_DOUBLE_PUSH) st.ep = (from + to) / 2;
    }
}

void UnmakeOrdinary(Board& p, const State& st) {
    const Move16 m = st.move;
    const int from = From(m), to = To(m), us = p.side;
    // The side has been flipped back by now, so us is the mover; a promoted piece turns into a
    // pawn again.
    const int moved = IsPromotion(m) ? MakePiece(us, PAWN) : p.squares[to];
    Lift(p, to);
    Place(p, from, moved);
    if (st.captured) Place(p, Flag(m) == FLAG_EN_PASSANT ? (us == WHITE ? to - 8 : to + 8) : to, st.captured);
}

}  // namespace

// Returns attackers of both colours, so callers mask the side they want. The occupied argument
// bends slider rays alone; the piece boards are read as they stand.
Bitboard AttackersTo(const Board& p, int sq, Bitboard occupied) {
    return (attacks.pawn[BLACK][sq] & Pieces(p, WHITE, PAWN)) | (attacks.pawn[WHITE][sq] & Pieces(p, BLACK, PAWN)) |
           (attacks.knight[sq] & p.pieces[KNIGHT]) | (attacks.king[sq] & p.pieces[KING]) |
           (RookAttacks(sq, occupied) & (p.pieces[ROOK] | p.pieces[QUEEN])) |
           (BishopAttacks(sq, occupied) & (p.pieces[BISHOP] | p.pieces[QUEEN]));
}

void ClearPosition(Board& p) {
    p.squares = {};
    p.pieces = {};
    p.colors = {};
    p.side = WHITE;
    p.sp = 0;
    p.states[0] = State{};
    // Zero would mean a1, so the absent square is set by hand.
    p.states[0].ep = NO_SQUARE;
    p.castling = standard_castling;
}

// Expects an empty square and leaves key and sums to FinishSetup.
void PutPiece(Board& p, int sq, int piece) { Place(p, sq, piece); }

std::uint64_t ComputeKey(const Board& p) {
    const State& st = Current(p);
    // The table has a 65th entry for NO_SQUARE, so a number goes in even without an en passant
    // square.
    std::uint64_t key = zobrist_ep[st.ep] ^ zobrist_castle[st.castle];
    for (Bitboard b = Occupied(p); b;) {
        const int sq = PopLsb(b);
        key ^= zobrist_piece[TypeOf(p.squares[sq])][ColorOf(p.squares[sq])][sq];
    }
    return p.side == BLACK ? key ^ zobrist_side : key;
}

void FinishSetup(Board& p) {
    State& st = p.states[p.sp];
    st.key = ComputeKey(p);
    st.psq = {};
    for (Bitboard b = Occupied(p); b;) {
        const int sq = PopLsb(b);
        st.psq.mg += psq_table[p.squares[sq]][sq].mg;
        st.psq.eg += psq_table[p.squares[sq]][sq].eg;
    }
    st.changes = PieceChanges{};
    st.changes.set_up = true;
    ComputeChecks(p, st);
}

void DoMove(Board& p, Move16 m) {
    const State& prev = p.states[p.sp];
    // Slots are reused after an undo, so old values may still be there and each field has to be
    // written on the way.
    State& st = p.states[++p.sp];
    st.key = prev.key ^ zobrist_side ^ zobrist_ep[prev.ep];
    st.psq = prev.psq;
    st.fifty = prev.fifty + 1;
    st.plies_from_null = prev.plies_from_null + 1;
    st.move = m;
    st.ep = NO_SQUARE;
    st.changes = PieceChanges{};
    if (Flag(m) == FLAG_CASTLE) {
        MakeCastle(p, st, m);
    } else {
        MakeOrdinary(p, st, m);
    }
    st.key ^= zobrist_ep[st.ep];
    // Start and destination both count, so a right can go when its rook is captured as well as
    // when a piece leaves home.
    st.castle = prev.castle & p.castling.mask[From(m)] & p.castling.mask[To(m)];
    if (st.castle != prev.castle) st.key ^= zobrist_castle[prev.castle] ^ zobrist_castle[st.castle];
    // Flipped after the pieces move, which needs the mover's colour, and before the checks, which
    // look at the player to move.
    p.side ^= 1;
    ComputeChecks(p, st);
    CheckState(p);
}

void UndoMove(Board& p) {
    const State& st = p.states[p.sp--];
    p.side ^= 1;
    if (Flag(st.move) == FLAG_CASTLE) {
        UnmakeCastle(p, st.move);
    } else {
        UnmakeOrdinary(p, st);
    }
}

void DoNullMove(Board& p) {
    const State& prev = p.states[p.sp];
    State& st = p.states[++p.sp];
    st = prev;
    st.key ^= zobrist_side ^ zobrist_ep[prev.ep] ^ zobrist_ep[NO_SQUARE];
    st.ep = NO_SQUARE;
    ++st.fifty;
    st.plies_from_null = 0;
    st.captured = 0;
    st.move = NO_MOVE;
    st.changes = PieceChanges{};
    p.side ^= 1;
    ComputeChecks(p, st);
    CheckState(p);
}

void UndoNullMove(Board& p) {
    --p.sp;
    p.side ^= 1;
}

std::uint64_t KeyAfter(const Board& p, Move16 m) {
    const State& st = Current(p);
    const int from = From(m), to = To(m), piece = p.squares[from];
    // Plain moves, plain captures and double pushes get the very key DoMove would give, provided
    // no castling right changes.
    std::uint64_t key = st.key ^ zobrist_side ^ zobrist_ep[st.ep] ^
                        zobrist_ep[Flag(m) == FLAG_DOUBLE_PUSH ? (from + to) / 2 : NO_SQUARE];
    key ^= zobrist_piece[TypeOf(piece)][ColorOf(piece)][from] ^ zobrist_piece[TypeOf(piece)][ColorOf(piece)][to];
    if (const int victim = p.squares[to]) key ^= zobrist_piece[TypeOf(victim)][ColorOf(victim)][to];
    return key;
}

bool IsDraw(const Board& p) {
    const State& st = Current(p);
    if (st.fifty >= 100) return true;
    // Positions from before a capture, pawn move or null move cannot count, and the stack's depth
    // bounds the index.
    int reach = st.fifty < st.plies_from_null ? st.fifty : st.plies_from_null;
    if (reach > p.sp) reach = p.sp;
    // Two plies apart the same side is to move, and a position needs at least four to recur. One
    // earlier match is enough.
    for (int i = 4; i <= reach; i += 2)
        if (p.states[p.sp - i].key == st.key) return true;
    return false;
}

}  // namespace strong
