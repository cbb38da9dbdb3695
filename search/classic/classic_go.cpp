#include "search/classic/classic_go.h"

#include <cstdint>

#include "board/board.h"
#include "search/classic/classic_time.h"
#include "search/classic/search.h"
#include "search/classic/tt.h"
#include "search/root_moves.h"

namespace {

struct Progress {
    std::uint64_t nodes = 0;
    std::uint32_t best = 0;  // from the last completed iteration
    std::uint32_t ponder = 0;
    int score = 0;
};

// A full-width search that has seen a mate within its depth has seen every shorter one.
bool MateSettled(int score, int depth) {
    const int distance = MateDistance(score);
    return distance <= MAX_PLY && distance <= depth;
}

bool MayStartIteration(const GoLimits& l, const TimeBudget& b, const Progress& p) {
    if (l.nodes && p.nodes >= l.nodes) return false;
    return GetMs() - start_time < b.soft_ms;
}

// The node limit holds inside an iteration too: one iteration of a crowded board can be
// endless. An infinite search knows no limit but stop.
std::int64_t NodesLeft(const GoLimits& l, const Progress& p) {
    if (!l.nodes || l.infinite) return INT64_MAX;
    const std::uint64_t left = l.nodes > p.nodes ? l.nodes - p.nodes : 0;
    return left < std::uint64_t(INT64_MAX) ? std::int64_t(left) : INT64_MAX;
}

void Report(ReportSink report, int depth, int score, std::uint64_t searched) {
    if (!report) return;
    report(IterationReport{depth, max_ply_reached, score, searched, GetMs() - start_time, pv[0].data(), pv_length[0]});
}

// The move of an abandoned iteration counts once it has improved the root: the previous best
// is searched first there, so anything written since is at least as good.
SearchOutcome Answer(const Progress& p) {
    if (stop_search && pv_length[0] > 0) return SearchOutcome{pv[0][0], pv_length[0] > 1 ? pv[0][1] : 0};
    if (p.best) return SearchOutcome{p.best, p.ponder};
    return SearchOutcome{FirstRootMove(), 0};
}

}  // namespace

SearchOutcome ClassicGo(const GoLimits& limits, ReportSink report) {
    const RootMoveScope root_moves(limits.search_moves);
    ResetSearch();
    const TimeBudget budget = ClassicBudget(limits);
    start_time = GetMs();
    stop_time = start_time + budget.hard_ms;
    iteration_limit = budget.hard_ms;
    Progress progress;
    const int last = limits.depth > 0 && limits.depth < MAX_PLY ? limits.depth : MAX_PLY;
    int depth = 1;
    for (; depth <= last; ++depth) {
        if (depth > 1 && !limits.infinite && !MayStartIteration(limits, budget, progress)) break;
        follow_pv = 1;
        node_budget = NodesLeft(limits, progress);
        const int score = Search(depth, -INFINITE_SCORE, INFINITE_SCORE);
        if (stop_search) break;
        progress.nodes += std::uint64_t(nodes) + std::uint64_t(qnodes);
        nodes = qnodes = 0;
        finished_nodes = std::int64_t(progress.nodes);
        if (pv[0][0] == 0) break;  // no legal move: mate or stalemate
        progress.best = pv[0][0];
        progress.ponder = pv_length[0] > 1 ? pv[0][1] : 0;
        progress.score = score;
        Report(report, depth, score, progress.nodes);
        if (!limits.infinite && MateSettled(score, depth)) break;
    }
    while (ply > 0 && hply > hist_floor) TakeBack();
    ply = 0;
    const SearchOutcome out = Answer(progress);
    // A move taken from the unfinished iteration gets a line of its own, so that the last line
    // the interface shows begins with the move played. Its score is the last finished
    // iteration's: the unfinished one has none yet.
    const bool moved_on = out.best != progress.best || out.ponder != progress.ponder;
    if (stop_search && progress.best && moved_on)
        Report(report, depth, progress.score, progress.nodes + std::uint64_t(nodes) + std::uint64_t(qnodes));
    return out;
}

void ClassicNewGame() { ClearTT(); }

std::uint64_t ClassicRunningNodes() { return std::uint64_t(polled_nodes.load(std::memory_order_relaxed)); }
