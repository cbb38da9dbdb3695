// Move ordering of the strong searcher: the table's move, good captures by victim and attacker,
// killers, the counter-move, then quiet moves by their history; losing captures last.
#pragma once
#include <array>
#include <cstdint>

#include "board/types.h"

struct OrderTables {
    std::array<std::array<std::uint32_t, 2>, MAX_PLY + 1> killers;
    std::array<std::array<std::array<int, 64>, 64>, 2> history;  // [side][from][to]
    std::array<std::array<std::uint32_t, 64>, 64> counter;       // reply to the opponent's [from][to]
};
extern OrderTables order_tables;  // written by the strong search

inline constexpr int ORDER_TT = 1 << 30;
inline constexpr int ORDER_GOOD_CAPTURE = 1 << 28;
inline constexpr int ORDER_KILLER = 1 << 27;
inline constexpr int ORDER_COUNTER = (1 << 27) - 2;
inline constexpr int ORDER_BAD_CAPTURE = -(1 << 28);
inline constexpr int HISTORY_MAX = 16384;

inline bool IsQuiet(Move m) { return !(m.bits & (MOVE_CAPTURE | MOVE_PROMOTION)); }

// The opponent's last move, or 0 after a null move or at the start of the history.
std::uint32_t PreviousMove();
// Rescores the current ply's list, which GenMoves or GenCaptures has just filled.
void ScoreMoves(std::uint32_t tt_move);
// Swaps the best-scored entry from `from` on into place.
void PickBest(int from);
// A quiet move caused a cut-off: it becomes a killer and the counter-move, and it gains history
// while the quiet moves tried before it lose some.
void RewardQuiet(Move best, int depth, const Move* tried, int tried_count);
void ClearOrderTables();
