#include "board/movegen.h"

#include "board/board.h"
#include "board/offsets.h"

namespace {

inline void Add(int from, int to, int bits, int score) {
    GenMove& g = move_stack[ply_end[ply]++];
    g.move = Move{std::uint8_t(from), std::uint8_t(to), 0, std::uint8_t(bits)};
    g.score = score;
}

inline int CaptureScore(int from, int to) { return CAPTURE_SCORE + 10 * board[to].piece - board[from].piece; }

inline bool LastRank(int to) { return side == WHITE ? to > 55 : to < 8; }

inline void AddPawnCapture(int from, int to) {
    if (LastRank(to))
        GenPromotions(from, to, MOVE_PAWN | MOVE_CAPTURE);
    else
        Add(from, to, MOVE_PAWN | MOVE_CAPTURE, CaptureScore(from, to));
}

inline void AddPawnAdvance(int from, int to) {
    if (LastRank(to))
        GenPromotions(from, to, MOVE_PAWN);
    else
        Add(from, to, MOVE_PAWN, history[from][to]);
}

// Captures of one pawn, left file first. A pawn on its last rank (only a set-up can put it
// there) has no square ahead of it and no moves.
inline void PawnCaptures(int s) {
    if (side == WHITE) {
        if (File(s) != 0 && board[s + 7].color == xside) AddPawnCapture(s, s + 7);
        if (File(s) != 7 && board[s + 9].color == xside) AddPawnCapture(s, s + 9);
    } else {
        if (File(s) != 0 && board[s - 9].color == xside) AddPawnCapture(s, s - 9);
        if (File(s) != 7 && board[s - 7].color == xside) AddPawnCapture(s, s - 7);
    }
}

inline void PawnAdvances(int s) {
    const int step = side == WHITE ? 8 : -8;
    if (board[s + step].piece != EMPTY) return;
    AddPawnAdvance(s, s + step);
    const int start_rank = side == WHITE ? 1 : 6;
    if (Rank(s) == start_rank && board[s + 2 * step].piece == EMPTY)
        Add(s, s + 2 * step, MOVE_PAWN | MOVE_PAWN_DOUBLE, history[s][s + 2 * step]);
}

inline Bitboard MovablePawns() {
    const Bitboard last_rank = side == WHITE ? 0xFF00000000000000ULL : 0xFFULL;
    return bb_piece[PAWN] & bb_color[side] & ~last_rank;
}

void EnPassantCaptures() {
    if (ep == NO_SQUARE) return;
    const int ep_bits = MOVE_PAWN | MOVE_CAPTURE | MOVE_EN_PASSANT;
    const int score = CAPTURE_SCORE + 10 * EMPTY - PAWN;
    const int left = side == WHITE ? ep - 9 : ep + 7;
    const int right = side == WHITE ? ep - 7 : ep + 9;
    auto own_pawn = [](int sq) { return sq >= 0 && sq < 64 && board[sq].piece == PAWN && board[sq].color == side; };
    if (File(ep) != 0 && own_pawn(left)) Add(left, ep, ep_bits, score);
    if (File(ep) != 7 && own_pawn(right)) Add(right, ep, ep_bits, score);
}

template <bool CapturesOnly>
void PieceMoves() {
    Bitboard pieces = bb_color[side] & ~bb_piece[PAWN];
    while (pieces) {
        const int s = PopLsb(pieces);
        const int piece = board[s].piece;
        const auto& rays = move_table[piece][s];
        for (int r = 0; r < ray_count[piece]; ++r) {
            for (int k = 0; k < 7; ++k) {
                const int to = rays[r][k];
                if (to == OFF_BOARD) break;
                const int color = board[to].color;
                if (color == NONE) {
                    if (!CapturesOnly) Add(s, to, 0, history[s][to]);
                    continue;
                }
                if (color == xside) Add(s, to, MOVE_CAPTURE, CaptureScore(s, to));
                break;
            }
        }
    }
}

void CastlingMoves() {
    if (side == WHITE) {
        if (castle & CASTLE_WK) Add(4, 6, MOVE_CASTLE, history[4][6]);
        if (castle & CASTLE_WQ) Add(4, 2, MOVE_CASTLE, history[4][2]);
    } else {
        if (castle & CASTLE_BK) Add(60, 62, MOVE_CASTLE, history[60][62]);
        if (castle & CASTLE_BQ) Add(60, 58, MOVE_CASTLE, history[60][58]);
    }
}

}  // namespace

void GenPromotions(int from, int to, int bits) {
    for (int piece = KNIGHT; piece <= QUEEN; ++piece) {
        GenMove& g = move_stack[ply_end[ply]++];
        g.move = Move{std::uint8_t(from), std::uint8_t(to), std::uint8_t(piece), std::uint8_t(bits | MOVE_PROMOTION)};
        g.score = PROMOTION_SCORE + piece;
    }
}

void GenPawnMoves() {
    Bitboard pawns = MovablePawns();
    while (pawns) {
        const int s = PopLsb(pawns);
        PawnCaptures(s);
        PawnAdvances(s);
    }
    EnPassantCaptures();
}

void GenMoves() {
    ply_end[ply] = first_move[ply];
    GenPawnMoves();
    PieceMoves<false>();
    CastlingMoves();
    first_move[ply + 1] = ply_end[ply];
}

void GenCaptures() {
    ply_end[ply] = first_move[ply];
    Bitboard pawns = MovablePawns();
    while (pawns) PawnCaptures(PopLsb(pawns));
    PieceMoves<true>();
    EnPassantCaptures();
    first_move[ply + 1] = ply_end[ply];
}
