// The strong searcher's move picker: it hands out the moves of a node in stages and generates
// only as far as the search gets: the table's move, captures that win or trade material (by
// exchange evaluation, best victim first), the killers and the counter-move, quiet moves by
// history, then the losing captures.
#pragma once
#include <array>

#include "board/strong/movegen.h"
#include "search/strong/histories.h"

namespace strong {

// The order class of the move handed out last, as the search's reductions read it.
inline constexpr int ORDER_TT = 1 << 30;
inline constexpr int ORDER_GOOD_CAPTURE = 1 << 28;
inline constexpr int ORDER_KILLER = 1 << 27;
inline constexpr int ORDER_COUNTER = (1 << 27) - 2;
inline constexpr int ORDER_BAD_CAPTURE = -(1 << 28);

struct MovePicker {
    const Board* pos;
    const Histories* histories;
    Move16 tt_move, killers[2], counter;
    int stage;
    bool quiescence;
    bool evasions;  // quiescence only: every move, for a side in check
    int order;      // of the move handed out last
    int current, end, bad_end, quiet_start;
    std::array<Move16, MAX_MOVES> moves;
    std::array<int, MAX_MOVES> scores;
};

// The type a capture takes (a pawn for en passant), 0 for a promotion that takes nothing.
inline int CapturedType(const Board& p, Move16 m) {
    return Flag(m) == FLAG_EN_PASSANT ? PAWN : TypeOf(p.squares[To(m)]);
}
inline std::int16_t& CaptureHistory(Histories& h, const Board& p, Move16 m) {
    return h.capture[MovedPiece(p, m)][To(m)][CapturedType(p, m)];
}
inline int CaptureHistory(const Histories& h, const Board& p, Move16 m) {
    return h.capture[MovedPiece(p, m)][To(m)][CapturedType(p, m)];
}
// For a node of the main search at ply, with the opponent's last move (NO_MOVE for none).
void StartPicker(MovePicker& mp, const Board& p, const Histories& h, Move16 tt_move, int ply, Move16 previous);
// For the quiescence search: captures and promotions, or with evasions every move.
void StartQuiescencePicker(MovePicker& mp, const Board& p, const Histories& h, Move16 tt_move, bool evasions);
// The next pseudo-legal move, NO_MOVE when none is left.
Move16 NextMove(MovePicker& mp);

}  // namespace strong
