/*
 * Copies the game's position out and back. What follows from the rest, xside and the key, is not
 * stored but rebuilt on restore.
 */
#include "board/snapshot.h"

#include "board/board.h"
#include "board/zobrist.h"

void SavePosition(PositionSnapshot& s) {
    s.board = board;
    s.side = side;
    s.castle = castle;
    s.ep = ep;
    s.fifty = fifty;
    s.hply = hply;
    s.hist_floor = hist_floor;
    s.hist = hist;
}

void RestorePosition(const PositionSnapshot& s) {
    ClearBoard();
    for (int sq = 0; sq < 64; ++sq) SetSquare(sq, s.board[sq].piece, s.board[sq].color);
    side = s.side;
    xside = s.side ^ 1;
    castle = s.castle;
    ep = s.ep;
    fifty = s.fifty;
    hply = s.hply;
    hist_floor = s.hist_floor;
    hist = s.hist;
    ply = 0;
    // Last, since the key is computed from the board, side, castle and ep set above.
    hash = ComputeHash();
}
