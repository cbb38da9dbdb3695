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

const Castling* FindCastleRule(int from, int to) {
    for (const Castling& rule : castlings)
        if (rule.king_from == from && rule.king_to == to && rule.color == side) return &rule;
    return nullptr;
}

// Castling needs more than the rights: the king and rook must stand at home (rights that the
// board does not support can come from a FEN file or the clear command), the path must be
// empty, and neither the king nor the squares it crosses may be attacked.
const Castling* CastlingAllowed(const Move m) {
    int king = KingSquare(side);
    if (king != NO_SQUARE && Attacked(king, xside)) return nullptr;
    const Castling* rule = FindCastleRule(m.from, m.to);
    if (!rule) return nullptr;
    if (board[rule->king_from].piece != KING || board[rule->king_from].color != side) return nullptr;
    if (board[rule->rook_from].piece != ROOK || board[rule->rook_from].color != side) return nullptr;
    if ((bb_color[WHITE] | bb_color[BLACK]) & rule->must_be_empty) return nullptr;
    if (Attacked(rule->safe1, xside) || Attacked(rule->safe2, xside)) return nullptr;
    return rule;
}

int EnPassantVictim(int to, int mover) { return mover == WHITE ? to - 8 : to + 8; }

// An en-passant capture is only made onto an empty square past an enemy pawn; anything else
// (a piece dropped there since) would break the key.
bool EnPassantSound(const Move m) {
    int victim = EnPassantVictim(m.to, side);
    return board[m.to].piece == EMPTY && victim >= 0 && victim < 64 && board[victim].piece == PAWN &&
           board[victim].color == xside;
}

inline void Remove(int sq) {
    const Bitboard bit = SquareBB(sq);
    bb_color[board[sq].color] &= ~bit;
    bb_piece[board[sq].piece] &= ~bit;
    board[sq] = Square{EMPTY, NONE};
}

inline void Put(int sq, int piece, int color) {
    const Bitboard bit = SquareBB(sq);
    bb_color[color] |= bit;
    bb_piece[piece] |= bit;
    board[sq] = Square{std::int8_t(piece), std::int8_t(color)};
}

void MoveRook(int from, int to) {
    int color = board[from].color;
    Remove(from);
    Put(to, ROOK, color);
}

// Puts the board back as it stood before the recorded move of `mover`.
void RestoreBoard(const HistRecord& r, int mover) {
    const Move m = r.move;
    int piece = (m.bits & MOVE_PROMOTION) ? PAWN : board[m.to].piece;
    Remove(m.to);
    Put(m.from, piece, mover);
    if (m.bits & MOVE_EN_PASSANT)
        Put(EnPassantVictim(m.to, mover), PAWN, mover ^ 1);
    else if (m.bits & MOVE_CAPTURE)
        Put(m.to, r.capture, mover ^ 1);
    if (m.bits & MOVE_CASTLE) {
        for (const Castling& rule : castlings)
            if (rule.king_to == m.to && rule.king_from == m.from) MoveRook(rule.rook_to, rule.rook_from);
    }
}

}  // namespace

void SetSquare(int sq, int piece, int color) {
    if (board[sq].piece != EMPTY) Remove(sq);
    board[sq] = Square{EMPTY, NONE};
    if (piece != EMPTY) Put(sq, piece, color);
}

void ClearBoard() {
    for (auto& sq : board) sq = Square{EMPTY, NONE};
    bb_color.fill(0);
    bb_piece.fill(0);
}

void SetupBoard() {
    ClearBoard();
    for (int f = 0; f < 8; ++f) {
        Put(f, back_rank[f], WHITE);
        Put(8 + f, PAWN, WHITE);
        Put(48 + f, PAWN, BLACK);
        Put(56 + f, back_rank[f], BLACK);
    }
}

void EndSetup() {
    xside = side ^ 1;
    ply = 0;
    hist_floor = hply;
    hash = ComputeHash();
}

void SetCastleRights(int rights) {
    castle = rights;
    hash = ComputeHash();
}

void NewGame(int clear_tt) {
    SetupBoard();
    if (clear_tt == 1 && clear_tt_hook) clear_tt_hook();
    xside = BLACK;
    side = WHITE;
    ply = 0;
    castle = 15;
    hply = 0;
    hist_floor = 0;
    ep = NO_SQUARE;
    fifty = 0;
    hash = ComputeHash();
}

int MakeMove(Move m) {
    const int from = m.from, to = m.to, bits = m.bits;
    // A full history cannot record the move; refusing it keeps every write inside hist.
    if (HistRoom() <= 0) return 0;
    if ((bits & MOVE_EN_PASSANT) && !EnPassantSound(m)) return 0;
    std::uint64_t new_key = hash;

    // Step 1. Castling: the extra conditions, then the rook's move.
    if (bits & MOVE_CASTLE) {
        const Castling* rule = CastlingAllowed(m);
        if (!rule) return 0;
        MoveRook(rule->rook_from, rule->rook_to);
        new_key ^= zobrist_piece[ROOK][side][rule->rook_from] ^ zobrist_piece[ROOK][side][rule->rook_to];
    }

    // Step 2. Record what take-back needs.
    HistRecord& record = HistAt(hply);
    record = HistRecord{m, board[to].piece, castle, ep, fifty, hash};

    // Steps 3-5. En passant, castling rights and the fifty-move count of the new position.
    const int new_ep = (bits & MOVE_PAWN_DOUBLE) ? (side == WHITE ? to - 8 : to + 8) : NO_SQUARE;
    if (new_ep != ep) new_key ^= zobrist_ep[ep] ^ zobrist_ep[new_ep];
    const int new_castle = castle & castle_mask[from] & castle_mask[to];
    if (new_castle != castle) new_key ^= zobrist_castle[castle] ^ zobrist_castle[new_castle];
    const int new_fifty = (bits & (MOVE_CAPTURE | MOVE_PAWN)) ? 0 : fifty + 1;

    // Steps 6-10. Move the pieces.
    if ((bits & MOVE_CAPTURE) && !(bits & MOVE_EN_PASSANT) && board[to].piece != EMPTY) {
        new_key ^= zobrist_piece[board[to].piece][board[to].color][to];
        Remove(to);
    }
    int piece = board[from].piece;
    const int color = board[from].color;
    new_key ^= zobrist_piece[piece][color][from];
    Remove(from);
    if (bits & MOVE_PROMOTION) piece = m.promote;
    Put(to, piece, color);
    new_key ^= zobrist_piece[piece][color][to];
    if (bits & MOVE_EN_PASSANT) {
        int victim = EnPassantVictim(to, side);
        new_key ^= zobrist_piece[board[victim].piece][board[victim].color][victim];
        Remove(victim);
    }
    new_key ^= zobrist_side;

    // Step 12. The mover's king may not be left attacked.
    int king = KingSquare(side);
    if (king != NO_SQUARE && Attacked(king, xside)) {
        RestoreBoard(record, side);
        return 0;
    }

    // Step 13. Commit.
    side ^= 1;
    xside ^= 1;
    fifty = new_fifty;
    castle = new_castle;
    ep = new_ep;
    ++hply;
    ++ply;

    // Step 14. The stored key is always the full recomputation; the incremental one checks it.
    std::uint64_t board_key = ComputeHash();
    hash = board_key;
    assert(board_key == new_key);
    return 1;
}

int MakeNullMove() {
    if (HistRoom() <= 0) return 0;
    HistAt(hply) = HistRecord{Move{}, EMPTY, castle, ep, fifty, hash};
    side ^= 1;
    xside ^= 1;
    ep = NO_SQUARE;
    ++fifty;
    ++hply;
    ++ply;
    hash = ComputeHash();
    return 1;
}

void TakeNullMove() {
    if (hply <= hist_floor) return;
    side ^= 1;
    xside ^= 1;
    --ply;
    --hply;
    const HistRecord& r = HistAt(hply);
    ep = r.ep;
    fifty = r.fifty;
    hash = r.hash;
}

void TakeBack() {
    if (hply <= hist_floor) return;
    side ^= 1;
    xside ^= 1;
    --ply;
    --hply;
    const HistRecord& r = HistAt(hply);
    castle = r.castle;
    ep = r.ep;
    fifty = r.fifty;
    hash = r.hash;
    RestoreBoard(r, side);
}
