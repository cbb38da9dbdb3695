/*
 * Carries positions and moves between the game's own board and the strong one. LoadGamePosition
 * rebuilds the position with its earlier keys, or hands over to the Chess960 game while one is
 * active; the two move functions translate against the position before the move.
 */
#include "board/strong/game_position.h"

#include "board/board.h"
#include "board/strong/chess960_game.h"
#include "board/strong/move_text.h"
#include "board/strong/movegen.h"

namespace strong {

void LoadGamePosition(Board& p) {
    if (Chess960GameActive()) {
        LoadChess960Game(p);
        return;
    }
    ClearPosition(p);
    // Only positions since the last capture or pawn move can repeat; older keys are not needed.
    int earlier = hply - hist_floor;
    if (earlier > fifty) earlier = fifty;
    if (earlier > HIST_SIZE) earlier = HIST_SIZE;
    if (earlier < 0) earlier = 0;
    // With hply 50 and earlier 12, states 0 to 11 take the keys of plies 38 to 49, and state 12
    // becomes the current position.
    for (int i = 0; i < earlier; ++i) p.states[i].key = HistAt(hply - earlier + i).hash;
    p.sp = earlier;
    State& st = p.states[p.sp];
    st = State{};
    st.castle = castle;
    st.ep = ep;
    st.fifty = fifty;
    // Matches the number of keys filled in below, so a look back for repetitions bounded by it
    // stays within them.
    st.plies_from_null = earlier;
    for (int sq = 0; sq < 64; ++sq)
        if (board[sq].piece != EMPTY) PutPiece(p, sq, MakePiece(board[sq].color, board[sq].piece));
    p.side = side;
    // Comes last, once pieces, side, rights and en passant square are all in place.
    FinishSetup(p);
}

std::uint32_t ToGameMove(const Board& p, Move16 m) {
    const int from = From(m), flag = Flag(m);
    const bool pawn = TypeOf(p.squares[from]) == PAWN;
    int bits = IsCapture(p, m) ? MOVE_CAPTURE : 0;
    int promote = 0;
    if (pawn) bits |= MOVE_PAWN;
    if (flag == FLAG_DOUBLE_PUSH) bits |= MOVE_PAWN_DOUBLE;
    if (flag == FLAG_EN_PASSANT) bits |= MOVE_EN_PASSANT;
    if (flag == FLAG_CASTLE) bits |= MOVE_CASTLE;
    if (IsPromotion(m)) {
        bits |= MOVE_PROMOTION;
        promote = PromotionType(m);
    }
    return MoveId(::Move{std::uint8_t(from), std::uint8_t(ShownTo(p, m)), std::uint8_t(promote), std::uint8_t(bits)});
}

Move16 FromGameMove(const Board& p, std::uint32_t id) {
    const ::Move g = MoveFromId(id);
    MoveList list;
    list.count = GenerateLegal(p, list.moves.data());
    for (int i = 0; i < list.count; ++i) {
        const Move16 m = list.moves[i];
        // The four promotions of a pawn share both squares, so the piece has to match too; the
        // id's other flags are not compared.
        const int promote = IsPromotion(m) ? PromotionType(m) : 0;
        if (From(m) == g.from && ShownTo(p, m) == g.to && promote == (g.bits & MOVE_PROMOTION ? g.promote : 0))
            return m;
    }
    return NO_MOVE;
}

}  // namespace strong
