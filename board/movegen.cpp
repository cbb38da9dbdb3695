#include "board/movegen.h"

#include "board/attack.h"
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

// The direction of attack.h that each ray of the offset tables runs in, for the sliders. The
// rays are walked in the tables' order, since that order decides which of equal-scored moves
// the search tries first.
constexpr std::array<std::array<int, 8>, 7> slider_direction = {{
    {},
    {},
    {},
    {2, 3, 6, 7},              // bishop: NE, NW, SW, SE
    {0, 4, 1, 5},              // rook: E, W, N, S
    {0, 4, 1, 5, 2, 3, 6, 7},  // queen
    {},
}};

constexpr bool Slides(int piece) { return piece == BISHOP || piece == ROOK || piece == QUEEN; }

// Every square a piece could reach on an empty board, by piece type and square: a piece whose
// reach holds no enemy has no capture to look for.
constexpr std::array<std::array<Bitboard, 64>, 7> MakeReach() {
    std::array<std::array<Bitboard, 64>, 7> reach{};
    for (int sq = 0; sq < 64; ++sq) {
        reach[KNIGHT][sq] = attack_tables.knight[sq];
        reach[KING][sq] = attack_tables.king[sq];
        for (int piece = BISHOP; piece <= QUEEN; ++piece)
            for (int r = 0; r < ray_count[piece]; ++r)
                reach[piece][sq] |= attack_tables.ray[slider_direction[piece][r]][sq];
    }
    return reach;
}
constexpr std::array<std::array<Bitboard, 64>, 7> piece_reach = MakeReach();
static_assert(piece_reach[QUEEN][0] == (piece_reach[ROOK][0] | piece_reach[BISHOP][0]));

// Knights and kings: one step per ray. With quiet moves wanted, every step off the own pieces
// is a move, so the entry is written whatever the square holds and kept by advancing the list's
// end or not: no branch on the board's contents, which the predictor cannot learn.
template <bool CapturesOnly>
void StepMoves(int s, int piece) {
    const auto& rays = move_table[piece][s];
    for (int r = 0; r < ray_count[piece]; ++r) {
        const int to = rays[r][0];
        if (to == OFF_BOARD) continue;
        const int color = board[to].color;
        if (CapturesOnly) {
            if (color == xside) Add(s, to, MOVE_CAPTURE, CaptureScore(s, to));
            continue;
        }
        const bool capture = color == xside;
        GenMove& g = move_stack[ply_end[ply]];
        g.move = Move{std::uint8_t(s), std::uint8_t(to), 0, std::uint8_t(capture ? MOVE_CAPTURE : 0)};
        g.score = capture ? CaptureScore(s, to) : history[s][to];
        ply_end[ply] += color != side;
    }
}

// A ray's empty squares from the piece outwards, then its first blocker if it is an enemy:
// the order of a step-by-step walk, found with masks instead of a test per square.
template <bool CapturesOnly>
void SlideMoves(int s, int piece, Bitboard occupied) {
    for (int r = 0; r < ray_count[piece]; ++r) {
        const int dir = slider_direction[piece][r];
        const Bitboard ray = attack_tables.ray[dir][s];
        // A capture needs an enemy somewhere on the ray.
        if (CapturesOnly && !(ray & bb_color[xside])) continue;
        const Bitboard blockers = ray & occupied;
        const int blocker = blockers ? (dir < 4 ? Lsb(blockers) : Msb(blockers)) : NO_SQUARE;
        if (!CapturesOnly) {
            Bitboard empty = blockers ? ray & ~attack_tables.ray[dir][blocker] & ~SquareBB(blocker) : ray;
            if (dir < 4) {
                while (empty) {
                    const int to = PopLsb(empty);
                    Add(s, to, 0, history[s][to]);
                }
            } else {
                while (empty) {
                    const int to = Msb(empty);
                    empty ^= SquareBB(to);
                    Add(s, to, 0, history[s][to]);
                }
            }
        }
        if (blocker != NO_SQUARE && board[blocker].color == xside)
            Add(s, blocker, MOVE_CAPTURE, CaptureScore(s, blocker));
    }
}

template <bool CapturesOnly>
void PieceMoves() {
    const Bitboard occupied = bb_color[WHITE] | bb_color[BLACK];
    Bitboard pieces = bb_color[side] & ~bb_piece[PAWN];
    while (pieces) {
        const int s = PopLsb(pieces);
        const int piece = board[s].piece;
        if (CapturesOnly && !(piece_reach[piece][s] & bb_color[xside])) continue;
        if (Slides(piece))
            SlideMoves<CapturesOnly>(s, piece, occupied);
        else
            StepMoves<CapturesOnly>(s, piece);
    }
}

void CastlingMoves() {
    for (const Castling& c : castlings)
        if (c.color == side && (castle & c.right))
            Add(c.king_from, c.king_to, MOVE_CASTLE, history[c.king_from][c.king_to]);
}

// The pawns with an enemy piece diagonally ahead: only they have captures.
inline Bitboard CapturingPawns() {
    const Bitboard enemy = bb_color[xside];
    const Bitboard targets = side == WHITE ? ((enemy & ~FILE_H_BB) >> 7) | ((enemy & ~FILE_A_BB) >> 9)
                                           : ((enemy & ~FILE_H_BB) << 9) | ((enemy & ~FILE_A_BB) << 7);
    return MovablePawns() & targets;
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
    Bitboard pawns = CapturingPawns();
    while (pawns) PawnCaptures(PopLsb(pawns));
    PieceMoves<true>();
    EnPassantCaptures();
    first_move[ply + 1] = ply_end[ply];
}

std::uint32_t FirstLegalMove() {
    ply = 0;
    GenMoves();
    for (int i = first_move[0]; i < first_move[1]; ++i) {
        if (!MakeMove(move_stack[i].move)) continue;
        TakeBack();
        return MoveId(move_stack[i].move);
    }
    return 0;
}
