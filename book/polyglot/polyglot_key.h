// Position keys and move codes of polyglot opening books, the format GUIs and engines share.
#pragma once
#include <cstdint>

#include "board/board.h"
#include "board/types.h"
#include "book/polyglot/polyglot_random.h"

// Kinds count black pawn 0, white pawn 1, black knight 2, ... white king 11.
constexpr int PolyglotKind(int piece, int color) { return 2 * (piece - PAWN) + (color == WHITE ? 1 : 0); }

constexpr std::uint64_t PolyglotPieceKey(int piece, int color, int sq) {
    return polyglot_random[64 * PolyglotKind(piece, color) + sq];
}

// The engine's castling bits 1, 2, 4, 8 (WK, WQ, BK, BQ) are the format's offsets 0 to 3.
constexpr std::uint64_t PolyglotCastleKey(int rights) {
    std::uint64_t key = 0;
    for (int i = 0; i < 4; ++i)
        if (rights & (1 << i)) key ^= polyglot_random[POLYGLOT_CASTLE_OFFSET + i];
    return key;
}

constexpr std::uint64_t PolyglotEpKey(int file) { return polyglot_random[POLYGLOT_EP_OFFSET + file]; }
inline constexpr std::uint64_t POLYGLOT_WHITE_TO_MOVE = polyglot_random[POLYGLOT_TURN_OFFSET];

// The move code: bits 0-5 the target square, 6-11 the origin (both a1 = 0 like ours), 12-14 the
// promotion piece (knight 1 .. queen 4). Castling is written as the king taking its own rook.
constexpr std::uint16_t PolyglotMoveCode(int from, int to, int promote) {
    return std::uint16_t(to | from << 6 | (promote ? promote - PAWN : 0) << 12);
}
constexpr int PolyglotFrom(std::uint16_t code) { return (code >> 6) & 63; }
constexpr int PolyglotTo(std::uint16_t code) { return code & 63; }
// The promotion piece in our numbering, or EMPTY.
constexpr int PolyglotPromote(std::uint16_t code) {
    const int p = (code >> 12) & 7;
    return p >= 1 && p <= 4 ? p + PAWN : EMPTY;
}
static_assert(PolyglotMoveCode(12, 28, EMPTY) == 0x031C && PolyglotPromote(PolyglotMoveCode(52, 60, QUEEN)) == QUEEN);

// The code of one of our moves; a castling move becomes king-takes-rook.
std::uint16_t PolyglotMove(Move m);
// The key of a position (the game's without one). The en-passant file counts only when a pawn
// of the side to move stands beside the pawn that just advanced two squares, whether or not it
// may capture.
std::uint64_t PolyglotKey(const Position& p);
std::uint64_t PolyglotKey();

// The keys of a game's positions kept move by move, for a replay that takes one at every ply:
// each Key is PolyglotKey of the position, at a fraction of its cost. The men and the castling
// rights are kept; the en-passant file and the side to move are read from the position.
class PolyglotKeyTrail {
public:
    // From the position as it stands.
    void Start(const Position& p);
    // p after m was made: its last history record is m's.
    void Played(const Position& p, Move m);
    std::uint64_t Key(const Position& p) const;

private:
    std::uint64_t men_and_rights_ = 0;
};
