// Iterative deepening of the strong searcher with aspiration windows around the last score.
#include <algorithm>

#include "board/board.h"
#include "search/abort.h"
#include "search/clock.h"
#include "search/root_moves.h"
#include "search/score.h"
#include "search/strong/ordering.h"
#include "search/strong/strong.h"
#include "search/strong/strong_search.h"
#include "search/strong/strong_tt.h"

namespace {

constexpr int ASPIRATION_DEPTH = 5;
// Distance from the last score to each edge of the first window; the step doubles after every
// miss.
constexpr int ASPIRATION_WINDOW = 20;
constexpr int CHANGE_MEMORY = 3;  // iterations over which a change of the best move counts

// Never set back, so the reduction table is filled once and serves all later searches.
bool reductions_ready;  // written by PrepareSearch

void PrepareSearch() {
    if (!reductions_ready) {
        InitStrongReductions();
        reductions_ready = true;
    }
    // Without buckets the table pointer is null and the index mask would span the whole key, so a
    // table must exist before the first probe or store.
    if (strong_buckets == 0) ResizeStrongTable();
    NewStrongSearch();
    // Only the killers are emptied here; anything else in order_tables carries over to the next
    // search until ClearStrongSearch.
    order_tables.killers = {};
}

// One iteration, widening the window around the last score until the result falls inside.
int AspirationSearch(int depth, int last_score) {
    auto& s = strong_state;
    int delta = ASPIRATION_WINDOW;
    int alpha = -STRONG_INFINITE, beta = STRONG_INFINITE;
    // Depths 1 to 4, and any depth that follows a mate score, start with the full window. A last
    // score of 50 at depth 5 gives the window 30 to 70.
    if (depth >= ASPIRATION_DEPTH && std::abs(last_score) < MATE_BOUND) {
        alpha = std::max(last_score - delta, -STRONG_INFINITE);
        beta = std::min(last_score + delta, STRONG_INFINITE);
    }
    for (;;) {
        const int score = StrongSearch(depth, alpha, beta, false);
        // The score of a stopped search means nothing; StrongThink checks the same flag before it
        // uses the value.
        if (s.stopped) return score;
        if (score <= alpha) {
            // After a score at or below alpha the window moves down and its upper edge comes in to
            // the middle: 30 to 70 with a score of 25 becomes 5 to 50. A score at or above beta
            // moves beta alone.
            beta = (alpha + beta) / 2;
            alpha = std::max(score - delta, -STRONG_INFINITE);
        } else if (score >= beta) {
            beta = std::min(score + delta, STRONG_INFINITE);
        } else {
            return score;
        }
        delta += delta;
        // The step runs 20, 40, 80, 160, 320, 640; the sixth miss makes it 1280 and opens the
        // window fully, which ends the creeping.
        if (delta > 800) alpha = -STRONG_INFINITE, beta = STRONG_INFINITE;
    }
}

struct Line {
    std::array<std::uint32_t, MAX_PLY + 1> moves{};
    int length = 0;
};

// Copies the line out of strong_state, since the next iteration's search writes over the pv
// arrays.
Line RootLine() {
    Line line;
    line.length = strong_state.pv_length[0];
    for (int j = 0; j < line.length; ++j) line.moves[j] = strong_state.pv[0][j];
    return line;
}

}  // namespace

void ClearStrongSearch() {
    ClearStrongTable();
    ClearOrderTables();
}

StrongResult StrongThink(const StrongLimits& limits, const StrongReport& report) {
    auto& s = strong_state;
    PrepareSearch();
    const std::uint32_t start = GetMs();
    ply = 0;
    s.nodes = s.qnodes = 0;
    s.stopped = false;
    s.time = PlanTime(limits, start);
    s.node_limit = limits.nodes;
    s.null_played = {};

    StrongResult result;
    // A fallback, so that a search stopped before it has any line still returns a move. Zero means
    // there is no root move, and nothing is searched.
    result.best = FirstRootMove();
    if (result.best == 0) return result;

    // A depth of zero, or one too large, becomes MAX_PLY - 1, which also keeps the index into
    // changed in range.
    const int last_depth = limits.depth > 0 && limits.depth < MAX_PLY - 1 ? limits.depth : MAX_PLY - 1;
    int score = 0, changes = 0;
    std::array<bool, MAX_PLY + 1> changed{};
    long long nodes_before = 0, qnodes_before = 0;
    std::uint32_t iteration_start = start;
    for (int depth = 1; depth <= last_depth; ++depth) {
        s.seldepth = 0;
        s.root_depth = depth;
        const int value = AspirationSearch(depth, score);
        Line line = RootLine();
        if (s.stopped) {
            // A move that beat the window in the unfinished iteration came from a whole search.
            if (line.length > 0) {
                result.best = line.moves[0];
                result.ponder = line.length > 1 ? line.moves[1] : 0;
            }
            // The score and depth stay those of the last finished iteration, even where the move
            // comes from this one.
            break;
        }
        score = value;
        // Must be worked out before result.best is overwritten below. Depth 1 has nothing to
        // differ from and never counts.
        changed[depth] = depth > 1 && line.length > 0 && line.moves[0] != result.best;
        if (line.length > 0) {
            result.best = line.moves[0];
            result.ponder = line.length > 1 ? line.moves[1] : 0;
        }
        result.score = score;
        result.depth = depth;
        changes = 0;
        // At depth 7 this sums the flags of depths 5, 6 and 7; MayStartIteration grants more time
        // the higher the sum.
        for (int d = std::max(1, depth - CHANGE_MEMORY + 1); d <= depth; ++d) changes += changed[d];

        const std::uint32_t now = GetMs();
        if (report) {
            // The info points into the local line, so a receiver must copy any moves it wants to
            // keep after the call.
            const StrongInfo info{depth,
                                  s.seldepth,
                                  score,
                                  s.nodes,
                                  s.qnodes,
                                  s.nodes - nodes_before,
                                  s.qnodes - qnodes_before,
                                  int(now - start),
                                  int(now - iteration_start),
                                  StrongHashfull(),
                                  line.moves.data(),
                                  line.length};
            report(info);
        }
        nodes_before = s.nodes;
        qnodes_before = s.qnodes;
        iteration_start = now;

        if (abort_search.load()) break;
        if (limits.nodes > 0 && s.nodes >= limits.nodes) break;
        // A mate found within the depth searched cannot be bettered by searching deeper.
        if (!limits.infinite && IsMate(score) && MateDistance(score) <= depth) break;
        if (!MayStartIteration(s.time, changes)) break;
    }
    result.nodes = s.nodes;
    ply = 0;
    return result;
}
