#include "book/polyglot/polyglot_key.h"

#include "board/board.h"

namespace {

// True when a pawn of `color` stands on a file next to `sq`, on the same rank.
bool PawnBeside(int sq, int color) {
    const bool left = File(sq) > 0 && board[sq - 1].piece == PAWN && board[sq - 1].color == color;
    const bool right = File(sq) < 7 && board[sq + 1].piece == PAWN && board[sq + 1].color == color;
    return left || right;
}

}  // namespace

std::uint16_t PolyglotMove(Move m) {
    int to = m.to;
    if (m.bits & MOVE_CASTLE) to = m.to > m.from ? m.from + 3 : m.from - 4;
    return PolyglotMoveCode(m.from, to, (m.bits & MOVE_PROMOTION) ? m.promote : EMPTY);
}

std::uint64_t PolyglotKey() {
    std::uint64_t key = 0;
    for (int sq = 0; sq < 64; ++sq)
        if (board[sq].piece != EMPTY) key ^= PolyglotPieceKey(board[sq].piece, board[sq].color, sq);
    key ^= PolyglotCastleKey(castle);
    if (ep != NO_SQUARE) {
        // ep is the square the pawn passed; the pawn itself stands one rank further on.
        const int pawn = side == WHITE ? ep - 8 : ep + 8;
        if (PawnBeside(pawn, side)) key ^= PolyglotEpKey(File(ep));
    }
    if (side == WHITE) key ^= POLYGLOT_WHITE_TO_MOVE;
    return key;
}
