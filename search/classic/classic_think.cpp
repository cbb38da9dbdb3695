#include <array>
#include <cinttypes>
#include <climits>
#include <cstdio>

#include "board/board.h"
#include "board/movegen.h"
#include "board/notation.h"
#include "search/classic/classic_go.h"
#include "search/classic/search.h"
#include "search/classic/summary.h"
#include "search/clock.h"
#include "search/think.h"

namespace {

// A search cut before any root move finished still has to answer with a move while there is one.
void EnsureRootMove() {
    if (pv[0][0] != 0) return;
    const std::uint32_t m = FirstLegalMove();
    if (m == 0) return;
    pv[0][0] = m;
    pv_length[0] = 1;
}

double Seconds(std::uint32_t from, std::uint32_t to) { return double(to - from) / 1000.0; }

void PrintPv() {
    for (int j = 0; j < pv_length[0]; ++j) std::printf(" %s", MoveToText(pv[0][j]));
    std::printf("\n");
    std::fflush(stdout);
}

void PrintIteration(int output, int i, int score, std::uint32_t stamp, std::uint32_t t) {
    if (output == THINK_CONSOLE)
        std::printf("%2d  %5.2g%9" PRId64 "%9" PRId64 "  %9" PRId64 " %5d  ", i, Seconds(stamp, t), nodes, qnodes,
                    nodes + qnodes, score);
    if (output == THINK_XBOARD) {
        const int centiseconds = int(Seconds(start_time, GetMs()) * 100);
        std::printf("%d %d %d %" PRId64, i, score, centiseconds, nodes + qnodes);
        std::fflush(stdout);
    }
    if (output == THINK_CONSOLE || output == THINK_XBOARD) PrintPv();
}

}  // namespace

SearchOutcome ClassicThink(const ThinkStart& begin) {
    const int output = begin.output;
    IterationStats stats{};
    ResetSearch();
    start_time = begin.start_ms;
    const int budget = settings.max_time < settings.think_time_cap ? settings.max_time : settings.think_time_cap;
    stop_time = start_time + std::uint32_t(budget > 0 ? budget : 0);
    std::uint32_t stamp = begin.since_ms;
    if (output == THINK_CONSOLE) std::printf("ply  time    nodes   qnodes    total    score  pv\n");

    // The per-ply tables bound the iterations, whatever depth was asked for.
    const int cap = settings.think_depth_cap < MAX_PLY ? settings.think_depth_cap : MAX_PLY;
    const int last = settings.max_depth < cap ? settings.max_depth : cap;
    // Every iteration, the first too, ends at the budget: a crowded board whose first iteration
    // outlasts the clock answers with the best root move found so far, or the first legal one.
    iteration_limit = stop_time - start_time;
    node_budget = INT64_MAX;
    for (int i = 1; i <= last; ++i) {
        follow_pv = 1;
        const int score = Search(i, -INFINITE_SCORE, INFINITE_SCORE);
        if (stop_search) break;
        const std::uint32_t t = GetMs();
        PrintIteration(output, i, score, stamp, t);
        stamp = t;
        stats.nodes[i] = nodes;
        stats.qnodes[i] = qnodes;
        stats.total_nodes += nodes;
        stats.total_qnodes += qnodes;
        nodes = qnodes = 0;
    }
    // Search unwinds its own moves on a time-out; this only guards the invariant.
    while (ply > 0 && hply > hist_floor) TakeBack();
    ply = 0;
    if (stop_search) EnsureRootMove();
    if (!stop_search && output == THINK_CONSOLE) PrintSummary(stats, last);
    // An unfinished iteration that bettered nothing at the root has reset the line's length but
    // not its moves: the row still holds the last finished line, reply included.
    const bool has_reply = pv_length[0] > 1 || (stop_search && pv_length[0] == 0);
    return SearchOutcome{pv[0][0], has_reply ? pv[0][1] : 0u};
}
