// The key check below must stay live in every build.
#undef NDEBUG
#include "board/board.h"

#include <cassert>

#include "board/attack.h"
#include "board/zobrist.h"

Position game_position;

void (*clear_tt_hook)() = nullptr;

namespace {

constexpr std::array<int, 8> back_rank = {ROOK, KNIGHT, BISHOP, QUEEN, KING, BISHOP, KNIGHT, ROOK};

const Castling* FindCastleRule(Position& p, int from, int to) {
    for (const Castling& rule : castlings)
        if (rule.king_from == from && rule.king_to == to && rule.color == p.side) return &rule;
    return nullptr;
}

// Castling needs more than the rights: the king and rook must stand at home (rights that the
// board does not support can come from a FEN file or the clear command), the path must be
// empty, and neither the king nor the squares it crosses may be attacked.
const Castling* CastlingAllowed(Position& p, const Move m) {
    int king = KingSquare(p, p.side);
    if (king != NO_SQUARE && Attacked(p, king, p.xside)) return nullptr;
    const Castling* rule = FindCastleRule(p, m.from, m.to);
    if (!rule) return nullptr;
    if (p.board[rule->king_from].piece != KING || p.board[rule->king_from].color != p.side) return nullptr;
    if (p.board[rule->rook_from].piece != ROOK || p.board[rule->rook_from].color != p.side) return nullptr;
    if ((p.bb_color[WHITE] | p.bb_color[BLACK]) & rule->must_be_empty) return nullptr;
    if (Attacked(p, rule->safe1, p.xside) || Attacked(p, rule->safe2, p.xside)) return nullptr;
    return rule;
}

int EnPassantVictim(int to, int mover) { return mover == WHITE ? to - 8 : to + 8; }

// An en-passant capture is only made onto an empty square past an enemy pawn; anything else
// (a piece dropped there since) would break the key.
bool EnPassantSound(Position& p, const Move m) {
    int victim = EnPassantVictim(m.to, p.side);
    return p.board[m.to].piece == EMPTY && victim >= 0 && victim < 64 && p.board[victim].piece == PAWN &&
           p.board[victim].color == p.xside;
}

inline void Remove(Position& p, int sq) {
    const Bitboard bit = SquareBB(sq);
    p.bb_color[p.board[sq].color] &= ~bit;
    p.bb_piece[p.board[sq].piece] &= ~bit;
    p.board[sq] = Square{EMPTY, NONE};
}

inline void Put(Position& p, int sq, int piece, int color) {
    const Bitboard bit = SquareBB(sq);
    p.bb_color[color] |= bit;
    p.bb_piece[piece] |= bit;
    p.board[sq] = Square{std::int8_t(piece), std::int8_t(color)};
}

void MoveRook(Position& p, int from, int to) {
    int color = p.board[from].color;
    Remove(p, from);
    Put(p, to, ROOK, color);
}

// Puts the board back as it stood before the recorded move of `mover`.
void RestoreBoard(Position& p, const HistRecord& r, int mover) {
    const Move m = r.move;
    int piece = (m.bits & MOVE_PROMOTION) ? PAWN : p.board[m.to].piece;
    Remove(p, m.to);
    Put(p, m.from, piece, mover);
    if (m.bits & MOVE_EN_PASSANT)
        Put(p, EnPassantVictim(m.to, mover), PAWN, mover ^ 1);
    else if (m.bits & MOVE_CAPTURE)
        Put(p, m.to, r.capture, mover ^ 1);
    if (m.bits & MOVE_CASTLE) {
        for (const Castling& rule : castlings)
            if (rule.king_to == m.to && rule.king_from == m.from) MoveRook(p, rule.rook_to, rule.rook_from);
    }
}

}  // namespace

void SetSquare(Position& p, int sq, int piece, int color) {
    if (p.board[sq].piece != EMPTY) Remove(p, sq);
    p.board[sq] = Square{EMPTY, NONE};
    if (piece != EMPTY) Put(p, sq, piece, color);
}

void ClearBoard(Position& p) {
    for (auto& sq : p.board) sq = Square{EMPTY, NONE};
    p.bb_color.fill(0);
    p.bb_piece.fill(0);
}

void SetupBoard(Position& p) {
    ClearBoard(p);
    for (int f = 0; f < 8; ++f) {
        Put(p, f, back_rank[f], WHITE);
        Put(p, 8 + f, PAWN, WHITE);
        Put(p, 48 + f, PAWN, BLACK);
        Put(p, 56 + f, back_rank[f], BLACK);
    }
}

void EndSetup(Position& p) {
    p.xside = p.side ^ 1;
    p.ply = 0;
    p.hist_floor = p.hply;
    p.hash = ComputeHash(p);
}

void CopyPositionState(Position& to, const Position& from) {
    to.board = from.board;
    to.bb_color = from.bb_color;
    to.bb_piece = from.bb_piece;
    to.side = from.side;
    to.xside = from.xside;
    to.castle = from.castle;
    to.ep = from.ep;
    to.fifty = from.fifty;
    to.hash = from.hash;
    to.ply = 0;
    to.hply = from.hply;
    to.hist_floor = from.hist_floor;
    to.first_move[0] = 0;
}

void SetCastleRights(Position& p, int rights) {
    p.castle = rights;
    p.hash = ComputeHash(p);
}

void NewGame(Position& p) {
    SetupBoard(p);
    p.xside = BLACK;
    p.side = WHITE;
    p.ply = 0;
    p.castle = 15;
    p.hply = 0;
    p.hist_floor = 0;
    p.ep = NO_SQUARE;
    p.fifty = 0;
    p.hash = ComputeHash(p);
}

int MakeMove(Position& p, Move m) {
    const int from = m.from, to = m.to, bits = m.bits;
    // A full history cannot record the move; refusing it keeps every write inside hist.
    if (HistRoom(p) <= 0) return 0;
    if ((bits & MOVE_EN_PASSANT) && !EnPassantSound(p, m)) return 0;
    std::uint64_t new_key = p.hash;

    // Step 1. Castling: the extra conditions, then the rook's move.
    if (bits & MOVE_CASTLE) {
        const Castling* rule = CastlingAllowed(p, m);
        if (!rule) return 0;
        MoveRook(p, rule->rook_from, rule->rook_to);
        new_key ^= zobrist_piece[ROOK][p.side][rule->rook_from] ^ zobrist_piece[ROOK][p.side][rule->rook_to];
    }

    // Step 2. Record what take-back needs.
    HistRecord& record = HistAt(p, p.hply);
    record = HistRecord{m, p.board[to].piece, p.castle, p.ep, p.fifty, p.hash};

    // Steps 3-5. En passant, castling rights and the fifty-move count of the new position.
    const int new_ep = (bits & MOVE_PAWN_DOUBLE) ? (p.side == WHITE ? to - 8 : to + 8) : NO_SQUARE;
    if (new_ep != p.ep) new_key ^= zobrist_ep[p.ep] ^ zobrist_ep[new_ep];
    const int new_castle = p.castle & castle_mask[from] & castle_mask[to];
    if (new_castle != p.castle) new_key ^= zobrist_castle[p.castle] ^ zobrist_castle[new_castle];
    const int new_fifty = (bits & (MOVE_CAPTURE | MOVE_PAWN)) ? 0 : p.fifty + 1;

    // Steps 6-10. Move the pieces.
    if ((bits & MOVE_CAPTURE) && !(bits & MOVE_EN_PASSANT) && p.board[to].piece != EMPTY) {
        new_key ^= zobrist_piece[p.board[to].piece][p.board[to].color][to];
        Remove(p, to);
    }
    int piece = p.board[from].piece;
    const int color = p.board[from].color;
    new_key ^= zobrist_piece[piece][color][from];
    Remove(p, from);
    if (bits & MOVE_PROMOTION) piece = m.promote;
    Put(p, to, piece, color);
    new_key ^= zobrist_piece[piece][color][to];
    if (bits & MOVE_EN_PASSANT) {
        int victim = EnPassantVictim(to, p.side);
        new_key ^= zobrist_piece[p.board[victim].piece][p.board[victim].color][victim];
        Remove(p, victim);
    }
    new_key ^= zobrist_side;

    // Step 12. The mover's king may not be left attacked.
    int king = KingSquare(p, p.side);
    if (king != NO_SQUARE && Attacked(p, king, p.xside)) {
        RestoreBoard(p, record, p.side);
        return 0;
    }

    // Step 13. Commit.
    p.side ^= 1;
    p.xside ^= 1;
    p.fifty = new_fifty;
    p.castle = new_castle;
    p.ep = new_ep;
    ++p.hply;
    ++p.ply;

    // Step 14. The stored key is always the full recomputation; the incremental one checks it.
    std::uint64_t board_key = ComputeHash(p);
    p.hash = board_key;
    assert(board_key == new_key);
    return 1;
}

int MakeNullMove(Position& p) {
    if (HistRoom(p) <= 0) return 0;
    HistAt(p, p.hply) = HistRecord{Move{}, EMPTY, p.castle, p.ep, p.fifty, p.hash};
    p.side ^= 1;
    p.xside ^= 1;
    p.ep = NO_SQUARE;
    ++p.fifty;
    ++p.hply;
    ++p.ply;
    p.hash = ComputeHash(p);
    return 1;
}

namespace {

// One ply back for a move and a null move alike: the side, the counters and what the record
// kept of the position before it.
const HistRecord& StepBack(Position& p) {
    p.side ^= 1;
    p.xside ^= 1;
    --p.ply;
    --p.hply;
    const HistRecord& r = HistAt(p, p.hply);
    p.ep = r.ep;
    p.fifty = r.fifty;
    p.hash = r.hash;
    return r;
}

}  // namespace

void TakeNullMove(Position& p) {
    if (p.hply <= p.hist_floor) return;
    StepBack(p);
}

void TakeBack(Position& p) {
    if (p.hply <= p.hist_floor) return;
    const HistRecord& r = StepBack(p);
    p.castle = r.castle;
    RestoreBoard(p, r, p.side);
}

// The game's position through the names the console, xboard and the classic search have always used.
void SetSquare(int sq, int piece, int color) { SetSquare(game_position, sq, piece, color); }
void ClearBoard() { ClearBoard(game_position); }
void SetupBoard() { SetupBoard(game_position); }
void EndSetup() { EndSetup(game_position); }
void SetCastleRights(int rights) { SetCastleRights(game_position, rights); }
void NewGame(int clear_tt) {
    if (clear_tt == 1 && clear_tt_hook) clear_tt_hook();
    NewGame(game_position);
}
int MakeMove(Move m) { return MakeMove(game_position, m); }
void TakeBack() { TakeBack(game_position); }
int MakeNullMove() { return MakeNullMove(game_position); }
void TakeNullMove() { TakeNullMove(game_position); }
