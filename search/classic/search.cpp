#include "search/classic/search.h"

#include <climits>

#include "board/attack.h"
#include "board/board.h"
#include "board/movegen.h"
#include "search/classic/tt.h"
#include "search/clock.h"
#include "search/result.h"
#include "search/root_moves.h"

std::array<std::array<std::uint32_t, MAX_PLY>, MAX_PLY> pv;
std::array<int, MAX_PLY> pv_length;
int follow_pv;
std::int64_t nodes;
std::int64_t qnodes;
int max_ply_reached;
std::uint32_t start_time;
std::uint32_t stop_time;
int stop_search;
std::uint32_t iteration_limit;
std::int64_t node_budget = INT64_MAX;
std::int64_t leaf_qnodes_start;
std::int64_t finished_nodes = 0;
std::atomic<std::int64_t> polled_nodes{0};

void ResetSearch() {
    for (auto& row : pv) row.fill(0);
    pv_length.fill(0);
    for (auto& row : history) row.fill(0);
    ply = 0;
    nodes = qnodes = max_ply_reached = stop_search = 0;
    finished_nodes = 0;
    polled_nodes.store(0, std::memory_order_relaxed);
}

namespace {

// Gives the previous iteration's move at this ply the first turn, while the line holds.
inline void BoostPvMove() {
    for (int i = first_move[ply]; i < first_move[ply + 1]; ++i) {
        if (MoveId(move_stack[i].move) == pv[0][ply]) {
            move_stack[i].score += PV_BONUS;
            return;
        }
    }
    follow_pv = 0;
}

// A search of hours can raise one entry past the int range; it stops where the ordering bonus
// still fits on top of it, long after it outranks every other quiet move.
constexpr int HISTORY_CAP = INT_MAX - PV_BONUS;

inline void RaiseHistory(Move m, int depth) {
    int& h = history[m.from][m.to];
    h = h > HISTORY_CAP - depth ? HISTORY_CAP : h + depth;
}

inline void UpdatePv(std::uint32_t id) {
    pv[ply][ply] = id;
    for (int j = ply + 1; j < pv_length[ply + 1]; ++j) pv[ply][j] = pv[ply + 1][j];
    pv_length[ply] = pv_length[ply + 1];
}

// The leaf procedure on the slot of the current position, found by the caller.
int LeafOnSlot(TTEntry& e, int alpha, int beta) {
    int value;
    if (ProbeTT(e, alpha, beta, value)) return value;
    leaf_qnodes_start = qnodes;
    value = Quiesce(alpha, beta, QUIESCE_DEPTH);
    // An abandoned capture search has no score worth keeping.
    if (stop_search) return 0;
    // A fail-hard result at an edge of the window is only a bound; storing it as exact would
    // hand a wrong score to a probe from another window.
    StoreTT(e, value <= alpha ? Bound::UPPER : value >= beta ? Bound::LOWER : Bound::EXACT, value);
    return value;
}

}  // namespace

// Written without a branch on the scores, which are too irregular to predict.
void PickMove(int from) {
    const int end = first_move[ply + 1];
    int best = -20000, best_index = from;
    for (int i = from; i < end; ++i) {
        const int score = move_stack[i].score;
        const bool better = score > best;
        best = better ? score : best;
        best_index = better ? i : best_index;
    }
    if (best_index != from) std::swap(move_stack[from], move_stack[best_index]);
}

int LeafSearch(int alpha, int beta) { return LeafOnSlot(SlotTT(), alpha, beta); }

// Leaves the position as it found it, also when the clock stops the search: the moves are
// taken back on the way out, and stop_search tells every caller to return at once.
int Search(int depth, int alpha, int beta) {
    // Step 1. Count the node; look at the stop request of another thread, and at the clock at
    // the root and every few nodes. A leaf's table slot is seldom in the cache, so it is asked
    // for at once and arrives while the node gets going.
    ++nodes;
    TTEntry* const leaf_slot = depth <= 0 ? &SlotTT() : nullptr;
    if (leaf_slot) __builtin_prefetch(leaf_slot);
    const bool poll_clock = ply == 0 || nodes % SEARCH_POLL_INTERVAL == 0;
    if (abort_search.load(std::memory_order_relaxed) || (poll_clock && TimeIsUp())) {
        stop_search = 1;
        return 0;
    }
    pv_length[ply] = ply;

    // Step 2. Leaves, and nodes the per-ply tables or the game history have no room beyond.
    if (leaf_slot) return LeafOnSlot(*leaf_slot, alpha, beta);
    if (ply >= MAX_PLY - 1 || HistRoom() <= 0) return LeafSearch(alpha, beta);

    // Step 3. Repetition inside the tree is a draw; the root is always searched.
    if (ply > 0 && Reps()) return 0;

    // Step 4. Generate (at the root only the moves the driver allows) and order.
    GenMoves();
    if (ply == 0) KeepRootMoves();
    if (follow_pv) BoostPvMove();

    // Step 5. Try the moves, best ordering score first.
    bool found_legal = false;
    for (int i = first_move[ply]; i < first_move[ply + 1]; ++i) {
        PickMove(i);
        const Move m = move_stack[i].move;
        if (!MakeMove(m)) continue;
        found_legal = true;
        const int score = -Search(depth - 1, -beta, -alpha);
        TakeBack();
        if (stop_search) return 0;
        if (score >= beta) return beta;
        if (score > alpha) {
            RaiseHistory(m, depth);
            UpdatePv(MoveId(m));
            alpha = score;
        }
    }

    // Step 6. Mate, stalemate and the fifty-move rule.
    if (!found_legal) return InCheck(side) ? ply - MATE_SCORE : 0;
    if (fifty >= 100) return 0;
    return alpha;
}
