#include "board/movegen.h"

#include "board/attack.h"
#include "board/board.h"
#include "board/offsets.h"

namespace {

inline void Add(Position& p, int from, int to, int bits, int score) {
    GenMove& g = p.move_stack[p.ply_end[p.ply]++];
    g.move = Move{std::uint8_t(from), std::uint8_t(to), 0, std::uint8_t(bits)};
    g.score = score;
}

inline int CaptureScore(const Position& p, int from, int to) {
    return CAPTURE_SCORE + 10 * p.board[to].piece - p.board[from].piece;
}

inline bool LastRank(const Position& p, int to) { return p.side == WHITE ? to > 55 : to < 8; }

inline void AddPawnCapture(Position& p, int from, int to) {
    if (LastRank(p, to))
        GenPromotions(p, from, to, MOVE_PAWN | MOVE_CAPTURE);
    else
        Add(p, from, to, MOVE_PAWN | MOVE_CAPTURE, CaptureScore(p, from, to));
}

inline void AddPawnAdvance(Position& p, int from, int to) {
    if (LastRank(p, to))
        GenPromotions(p, from, to, MOVE_PAWN);
    else
        Add(p, from, to, MOVE_PAWN, p.history[from][to]);
}

// Captures of one pawn, left file first. A pawn on its last rank (only a set-up can put it
// there) has no square ahead of it and no moves.
inline void PawnCaptures(Position& p, int s) {
    if (p.side == WHITE) {
        if (File(s) != 0 && p.board[s + 7].color == p.xside) AddPawnCapture(p, s, s + 7);
        if (File(s) != 7 && p.board[s + 9].color == p.xside) AddPawnCapture(p, s, s + 9);
    } else {
        if (File(s) != 0 && p.board[s - 9].color == p.xside) AddPawnCapture(p, s, s - 9);
        if (File(s) != 7 && p.board[s - 7].color == p.xside) AddPawnCapture(p, s, s - 7);
    }
}

inline void PawnAdvances(Position& p, int s) {
    const int step = p.side == WHITE ? 8 : -8;
    if (p.board[s + step].piece != EMPTY) return;
    AddPawnAdvance(p, s, s + step);
    const int start_rank = p.side == WHITE ? 1 : 6;
    if (Rank(s) == start_rank && p.board[s + 2 * step].piece == EMPTY)
        Add(p, s, s + 2 * step, MOVE_PAWN | MOVE_PAWN_DOUBLE, p.history[s][s + 2 * step]);
}

inline Bitboard MovablePawns(const Position& p) {
    const Bitboard last_rank = p.side == WHITE ? 0xFF00000000000000ULL : 0xFFULL;
    return p.bb_piece[PAWN] & p.bb_color[p.side] & ~last_rank;
}

void EnPassantCaptures(Position& p) {
    if (p.ep == NO_SQUARE) return;
    const int ep_bits = MOVE_PAWN | MOVE_CAPTURE | MOVE_EN_PASSANT;
    const int score = CAPTURE_SCORE + 10 * EMPTY - PAWN;
    const int left = p.side == WHITE ? p.ep - 9 : p.ep + 7;
    const int right = p.side == WHITE ? p.ep - 7 : p.ep + 9;
    auto own_pawn = [&p](int sq) {
        return sq >= 0 && sq < 64 && p.board[sq].piece == PAWN && p.board[sq].color == p.side;
    };
    if (File(p.ep) != 0 && own_pawn(left)) Add(p, left, p.ep, ep_bits, score);
    if (File(p.ep) != 7 && own_pawn(right)) Add(p, right, p.ep, ep_bits, score);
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
void StepMoves(Position& p, int s, int piece) {
    const auto& rays = move_table[piece][s];
    for (int r = 0; r < ray_count[piece]; ++r) {
        const int to = rays[r][0];
        if (to == OFF_BOARD) continue;
        const int color = p.board[to].color;
        if (CapturesOnly) {
            if (color == p.xside) Add(p, s, to, MOVE_CAPTURE, CaptureScore(p, s, to));
            continue;
        }
        const bool capture = color == p.xside;
        GenMove& g = p.move_stack[p.ply_end[p.ply]];
        g.move = Move{std::uint8_t(s), std::uint8_t(to), 0, std::uint8_t(capture ? MOVE_CAPTURE : 0)};
        g.score = capture ? CaptureScore(p, s, to) : p.history[s][to];
        p.ply_end[p.ply] += color != p.side;
    }
}

// A ray's empty squares from the piece outwards, then its first blocker if it is an enemy:
// the order of a step-by-step walk, found with masks instead of a test per square.
template <bool CapturesOnly>
void SlideMoves(Position& p, int s, int piece, Bitboard occupied) {
    for (int r = 0; r < ray_count[piece]; ++r) {
        const int dir = slider_direction[piece][r];
        const Bitboard ray = attack_tables.ray[dir][s];
        // A capture needs an enemy somewhere on the ray.
        if (CapturesOnly && !(ray & p.bb_color[p.xside])) continue;
        const Bitboard blockers = ray & occupied;
        const int blocker = blockers ? (dir < 4 ? Lsb(blockers) : Msb(blockers)) : NO_SQUARE;
        if (!CapturesOnly) {
            Bitboard empty = blockers ? ray & ~attack_tables.ray[dir][blocker] & ~SquareBB(blocker) : ray;
            if (dir < 4) {
                while (empty) {
                    const int to = PopLsb(empty);
                    Add(p, s, to, 0, p.history[s][to]);
                }
            } else {
                while (empty) {
                    const int to = Msb(empty);
                    empty ^= SquareBB(to);
                    Add(p, s, to, 0, p.history[s][to]);
                }
            }
        }
        if (blocker != NO_SQUARE && p.board[blocker].color == p.xside)
            Add(p, s, blocker, MOVE_CAPTURE, CaptureScore(p, s, blocker));
    }
}

template <bool CapturesOnly>
void PieceMoves(Position& p, Bitboard pieces) {
    const Bitboard occupied = p.bb_color[WHITE] | p.bb_color[BLACK];
    while (pieces) {
        const int s = PopLsb(pieces);
        const int piece = p.board[s].piece;
        if (CapturesOnly && !(piece_reach[piece][s] & p.bb_color[p.xside])) continue;
        if (Slides(piece))
            SlideMoves<CapturesOnly>(p, s, piece, occupied);
        else
            StepMoves<CapturesOnly>(p, s, piece);
    }
}

void CastlingMoves(Position& p) {
    for (const Castling& c : castlings)
        if (c.color == p.side && (p.castle & c.right))
            Add(p, c.king_from, c.king_to, MOVE_CASTLE, p.history[c.king_from][c.king_to]);
}

// The pawns with an enemy piece diagonally ahead: only they have captures.
inline Bitboard CapturingPawns(const Position& p) {
    const Bitboard enemy = p.bb_color[p.xside];
    const Bitboard targets = p.side == WHITE ? ((enemy & ~FILE_H_BB) >> 7) | ((enemy & ~FILE_A_BB) >> 9)
                                             : ((enemy & ~FILE_H_BB) << 9) | ((enemy & ~FILE_A_BB) << 7);
    return MovablePawns(p) & targets;
}

// The moves of the pawns on `pawns`, then every en-passant capture.
void PawnMoves(Position& p, Bitboard pawns) {
    while (pawns) {
        const int s = PopLsb(pawns);
        PawnCaptures(p, s);
        PawnAdvances(p, s);
    }
    EnPassantCaptures(p);
}

// The squares a piece of the type could reach `to` from: an advance comes from its own file, a
// capture from the files beside it; the other pieces' moves run both ways.
inline Bitboard Origins(int piece, int to) {
    if (piece != PAWN) return piece_reach[piece][to];
    const Bitboard file = FILE_A_BB << File(to);
    return file | ((file & ~FILE_H_BB) << 1) | ((file & ~FILE_A_BB) >> 1);
}

}  // namespace

void GenPromotions(Position& p, int from, int to, int bits) {
    for (int piece = KNIGHT; piece <= QUEEN; ++piece) {
        GenMove& g = p.move_stack[p.ply_end[p.ply]++];
        g.move = Move{std::uint8_t(from), std::uint8_t(to), std::uint8_t(piece), std::uint8_t(bits | MOVE_PROMOTION)};
        g.score = PROMOTION_SCORE + piece;
    }
}

void GenPawnMoves(Position& p) { PawnMoves(p, MovablePawns(p)); }

void GenMoves(Position& p) {
    p.ply_end[p.ply] = p.first_move[p.ply];
    GenPawnMoves(p);
    PieceMoves<false>(p, p.bb_color[p.side] & ~p.bb_piece[PAWN]);
    CastlingMoves(p);
    p.first_move[p.ply + 1] = p.ply_end[p.ply];
}

void GenCaptures(Position& p) {
    p.ply_end[p.ply] = p.first_move[p.ply];
    Bitboard pawns = CapturingPawns(p);
    while (pawns) PawnCaptures(p, PopLsb(pawns));
    PieceMoves<true>(p, p.bb_color[p.side] & ~p.bb_piece[PAWN]);
    EnPassantCaptures(p);
    p.first_move[p.ply + 1] = p.ply_end[p.ply];
}

void GenMovesTo(Position& p, int piece, int to) {
    p.ply_end[p.ply] = p.first_move[p.ply];
    const Bitboard from = p.bb_color[p.side] & p.bb_piece[piece] & Origins(piece, to);
    if (piece == PAWN) {
        PawnMoves(p, from & MovablePawns(p));
    } else if (p.board[to].color != p.side) {
        // Only the moves to `to`, as PieceMoves would write them: a replay of a game's notation
        // asks for one square at every ply, and the pieces' other moves cost most of its time.
        const Bitboard occupied = p.bb_color[WHITE] | p.bb_color[BLACK];
        const bool capture = p.board[to].color == p.xside;
        for (Bitboard b = from; b;) {
            const int s = PopLsb(b);
            if (Slides(piece)) {
                int dir = 0;
                for (int r = 0; r < ray_count[piece]; ++r)
                    if (attack_tables.ray[slider_direction[piece][r]][s] & SquareBB(to))
                        dir = slider_direction[piece][r];
                const Bitboard between = attack_tables.ray[dir][s] & ~attack_tables.ray[dir][to] & ~SquareBB(to);
                if (between & occupied) continue;
            }
            if (capture)
                Add(p, s, to, MOVE_CAPTURE, CaptureScore(p, s, to));
            else
                Add(p, s, to, 0, p.history[s][to]);
        }
    }
    p.first_move[p.ply + 1] = p.ply_end[p.ply];
}

std::uint32_t FirstLegalMove(Position& p) {
    p.ply = 0;
    GenMoves(p);
    for (int i = p.first_move[0]; i < p.first_move[1]; ++i) {
        if (!MakeMove(p, p.move_stack[i].move)) continue;
        TakeBack(p);
        return MoveId(p.move_stack[i].move);
    }
    return 0;
}

std::vector<std::uint32_t> LegalMoveIds(Position& p) {
    std::vector<std::uint32_t> moves;
    p.ply = 0;
    GenMoves(p);
    for (int i = p.first_move[0]; i < p.first_move[1]; ++i) {
        if (!MakeMove(p, p.move_stack[i].move)) continue;
        TakeBack(p);
        moves.push_back(MoveId(p.move_stack[i].move));
    }
    return moves;
}

// The game's position through the names the console, xboard and the classic search have always used.
void GenMoves() { GenMoves(game_position); }
void GenPawnMoves() { GenPawnMoves(game_position); }
void GenPromotions(int from, int to, int bits) { GenPromotions(game_position, from, to, bits); }
void GenCaptures() { GenCaptures(game_position); }
std::uint32_t FirstLegalMove() { return FirstLegalMove(game_position); }
std::vector<std::uint32_t> LegalMoveIds() { return LegalMoveIds(game_position); }
