#include "book/polyglot/polyglot_key.h"

#include <array>

#include "board/castling.h"

namespace {

// The pawns of a colour on one of ranks 2 to 7, eight files at a time: pawns are half the men,
// and a rank's byte of the mask finds their keys in one look-up.
using PawnRankKeys = std::array<std::array<std::array<std::uint64_t, 256>, 6>, 2>;

constexpr PawnRankKeys MakePawnRankKeys() {
    PawnRankKeys keys{};
    for (int color = WHITE; color <= BLACK; ++color)
        for (int rank = 1; rank <= 6; ++rank)
            for (int bits = 0; bits < 256; ++bits)
                for (int f = 0; f < 8; ++f)
                    if (bits & (1 << f)) keys[color][rank - 1][bits] ^= PolyglotPieceKey(PAWN, color, 8 * rank + f);
    return keys;
}

constexpr PawnRankKeys pawn_rank_keys = MakePawnRankKeys();
static_assert(pawn_rank_keys[WHITE][0][1 << 4] == PolyglotPieceKey(PAWN, WHITE, 12));

// A set-up may leave pawns on the edge ranks; they are looked up one by one.
std::uint64_t PawnKeys(const Position& p, int color) {
    const Bitboard pawns = p.bb_color[color] & p.bb_piece[PAWN];
    std::uint64_t key = 0;
    for (int rank = 1; rank <= 6; ++rank) key ^= pawn_rank_keys[color][rank - 1][(pawns >> (8 * rank)) & 0xFF];
    for (Bitboard edge = pawns & 0xFF000000000000FFULL; edge;) key ^= PolyglotPieceKey(PAWN, color, PopLsb(edge));
    return key;
}

// True when a pawn of `color` stands on a file next to `sq`, on the same rank.
bool PawnBeside(const Position& p, int sq, int color) {
    const bool left = File(sq) > 0 && p.board[sq - 1].piece == PAWN && p.board[sq - 1].color == color;
    const bool right = File(sq) < 7 && p.board[sq + 1].piece == PAWN && p.board[sq + 1].color == color;
    return left || right;
}

// The en-passant file's part of the key, and the side's.
std::uint64_t EpAndSideKeys(const Position& p) {
    std::uint64_t key = p.side == WHITE ? POLYGLOT_WHITE_TO_MOVE : 0;
    if (p.ep != NO_SQUARE) {
        // ep is the square the pawn passed; the pawn itself stands one rank further on.
        const int pawn = p.side == WHITE ? p.ep - 8 : p.ep + 8;
        if (PawnBeside(p, pawn, p.side)) key ^= PolyglotEpKey(File(p.ep));
    }
    return key;
}

constexpr std::array<std::uint64_t, 16> MakeCastleKeys() {
    std::array<std::uint64_t, 16> keys{};
    for (int rights = 0; rights < 16; ++rights) keys[std::size_t(rights)] = PolyglotCastleKey(rights);
    return keys;
}
constexpr std::array<std::uint64_t, 16> castle_keys = MakeCastleKeys();

}  // namespace

void PolyglotKeyTrail::Start(const Position& p) { men_and_rights_ = PolyglotKey(p) ^ EpAndSideKeys(p); }

void PolyglotKeyTrail::Played(const Position& p, Move m) {
    const HistRecord& r = p.hist[std::size_t(p.hply - 1 - p.hist_floor)];
    const int mover = p.xside, other = p.side;
    const int after = p.board[m.to].piece;
    const int before = (m.bits & MOVE_PROMOTION) ? PAWN : after;
    std::uint64_t key =
        men_and_rights_ ^ PolyglotPieceKey(before, mover, m.from) ^ PolyglotPieceKey(after, mover, m.to);
    if (m.bits & MOVE_EN_PASSANT)
        key ^= PolyglotPieceKey(PAWN, other, mover == WHITE ? m.to - 8 : m.to + 8);
    else if (r.capture != EMPTY)
        key ^= PolyglotPieceKey(r.capture, other, m.to);
    if (m.bits & MOVE_CASTLE)
        for (const Castling& c : castlings)
            if (c.king_from == m.from && c.king_to == m.to)
                key ^= PolyglotPieceKey(ROOK, mover, c.rook_from) ^ PolyglotPieceKey(ROOK, mover, c.rook_to);
    men_and_rights_ = key ^ castle_keys[std::size_t(r.castle)] ^ castle_keys[std::size_t(p.castle)];
}

std::uint64_t PolyglotKeyTrail::Key(const Position& p) const { return men_and_rights_ ^ EpAndSideKeys(p); }

std::uint16_t PolyglotMove(Move m) {
    int to = m.to;
    if (m.bits & MOVE_CASTLE) to = m.to > m.from ? m.from + 3 : m.from - 4;
    return PolyglotMoveCode(m.from, to, (m.bits & MOVE_PROMOTION) ? m.promote : EMPTY);
}

std::uint64_t PolyglotKey(const Position& p) {
    std::uint64_t key = 0;
    // A kind at a time, from the masks alone: the book builder takes a key at every ply.
    for (int color = WHITE; color <= BLACK; ++color) {
        key ^= PawnKeys(p, color);
        for (int piece = KNIGHT; piece <= KING; ++piece)
            for (Bitboard b = p.bb_color[color] & p.bb_piece[piece]; b;)
                key ^= PolyglotPieceKey(piece, color, PopLsb(b));
    }
    return key ^ PolyglotCastleKey(p.castle) ^ EpAndSideKeys(p);
}

std::uint64_t PolyglotKey() { return PolyglotKey(game_position); }
