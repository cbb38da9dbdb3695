#include "search/strong/ordering.h"

#include "board/board.h"
#include "search/strong/see.h"

OrderTables order_tables;

namespace {

inline int Victim(Move m) { return (m.bits & MOVE_EN_PASSANT) ? PAWN : board[m.to].piece; }

int CaptureOrder(Move m) {
    if (m.bits & MOVE_PROMOTION) {
        // Knight promotions can mate; bishops and rooks never beat a queen.
        if (m.promote == QUEEN) return ORDER_GOOD_CAPTURE + 2000 + Victim(m);
        return m.promote == KNIGHT ? ORDER_BAD_CAPTURE + 1000 : ORDER_BAD_CAPTURE;
    }
    const int mvv_lva = 16 * Victim(m) - board[m.from].piece;
    return (See(m) >= 0 ? ORDER_GOOD_CAPTURE : ORDER_BAD_CAPTURE) + mvv_lva;
}

// Moves the value toward the bonus's sign, the less the closer it already is to the bound.
inline void Nudge(int& value, int bonus) { value += bonus - value * (bonus < 0 ? -bonus : bonus) / HISTORY_MAX; }

}  // namespace

std::uint32_t PreviousMove() {
    if (hply <= hist_floor) return 0;
    const Move m = HistAt(hply - 1).move;
    return m.from == m.to ? 0 : MoveId(m);
}

void ScoreMoves(std::uint32_t tt_move) {
    const auto& killers = order_tables.killers[ply];
    const std::uint32_t previous = PreviousMove();
    const Move prev = MoveFromId(previous);
    const std::uint32_t counter = previous ? order_tables.counter[prev.from][prev.to] : 0;
    const auto& table = order_tables.history[side];
    for (int i = first_move[ply]; i < first_move[ply + 1]; ++i) {
        GenMove& g = move_stack[i];
        const std::uint32_t id = MoveId(g.move);
        if (id == tt_move)
            g.score = ORDER_TT;
        else if (!IsQuiet(g.move))
            g.score = CaptureOrder(g.move);
        else if (id == killers[0])
            g.score = ORDER_KILLER;
        else if (id == killers[1])
            g.score = ORDER_KILLER - 1;
        else if (id == counter)
            g.score = ORDER_COUNTER;
        else
            g.score = table[g.move.from][g.move.to];
    }
}

void PickBest(int from) {
    const int end = first_move[ply + 1];
    int best_index = from;
    for (int i = from + 1; i < end; ++i)
        if (move_stack[i].score > move_stack[best_index].score) best_index = i;
    if (best_index != from) std::swap(move_stack[from], move_stack[best_index]);
}

void RewardQuiet(Move best, int depth, const Move* tried, int tried_count) {
    const std::uint32_t id = MoveId(best);
    auto& killers = order_tables.killers[ply];
    if (killers[0] != id) {
        killers[1] = killers[0];
        killers[0] = id;
    }
    if (const std::uint32_t previous = PreviousMove()) {
        const Move prev = MoveFromId(previous);
        order_tables.counter[prev.from][prev.to] = id;
    }
    const int bonus = depth * depth * 16 < 1600 ? depth * depth * 16 : 1600;
    auto& table = order_tables.history[side];
    Nudge(table[best.from][best.to], bonus);
    for (int i = 0; i < tried_count; ++i)
        if (MoveId(tried[i]) != id) Nudge(table[tried[i].from][tried[i].to], -bonus);
}

void ClearOrderTables() { order_tables = OrderTables{}; }
