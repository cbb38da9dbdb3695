#include "board/position_fields.h"

void PlaceFields(Position& p, const PositionFields& f) {
    NewGame(p);
    ClearBoard(p);
    for (int sq = 0; sq < 64; ++sq)
        SetSquare(p, sq, f.squares[std::size_t(sq)].piece, f.squares[std::size_t(sq)].color);
    p.side = f.side;
    p.castle = f.castle;
    p.ep = f.ep;
    p.fifty = f.fifty;
    p.hply = 2 * (f.full_move > 0 ? f.full_move - 1 : 0) + f.side;
    EndSetup(p);
}

PositionFields ReadFields(const Position& p) {
    PositionFields f{};
    f.squares = p.board;
    for (Square& s : f.squares)
        if (s.piece == EMPTY) s.color = NONE;
    f.side = p.side;
    f.castle = p.castle;
    f.ep = p.ep;
    f.fifty = p.fifty;
    f.full_move = p.hply / 2 + 1;
    return f;
}
