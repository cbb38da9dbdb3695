#include "search/strong/strong_go.h"

#include <algorithm>
#include <array>

#include "search/clock.h"

#include "search/root_moves.h"
#include "search/strong/strong.h"
#include "search/strong/strong_time.h"
#include "search/strong/strong_tt.h"

namespace {

int ClampMs(std::int64_t ms) { return int(std::clamp<std::int64_t>(ms, -1, 2000000000)); }

StrongLimits FromGo(const GoLimits& g) {
    StrongLimits l;
    l.depth = g.depth;
    l.nodes = static_cast<long long>(g.nodes);
    // A fixed time of 0 is the least time there is, not none (0 means no limit here).
    l.move_time_ms = g.move_time_ms >= 0 ? std::max(1, ClampMs(g.move_time_ms)) : 0;
    l.clock_ms = g.time_left_ms >= 0 ? ClampMs(g.time_left_ms) : -1;
    l.increment_ms = ClampMs(g.increment_ms < 0 ? 0 : g.increment_ms);
    l.moves_to_go = g.moves_to_go;
    l.infinite = g.infinite;
    l.overhead_ms = g.overhead_ms;
    l.lines = g.multipv;
    l.root_move = g.root_move;
    return l;
}

}  // namespace

SearchOutcome StrongGo(const GoLimits& limits, ReportSink report) {
    IterationReport last{};  // the last best line sent
    std::array<std::uint32_t, 2> last_moves{};
    StrongReport sink;
    if (report) {
        sink = [report, &last, &last_moves](const StrongInfo& i) {
            const IterationReport line{i.depth,
                                       i.seldepth,
                                       i.score,
                                       static_cast<std::uint64_t>(i.nodes),
                                       static_cast<std::uint32_t>(i.time_ms),
                                       i.pv,
                                       i.pv_length,
                                       i.rank};
            report(line);
            if (i.rank > 1) return;
            last = line;
            last_moves = {i.pv_length > 0 ? i.pv[0] : 0, i.pv_length > 1 ? i.pv[1] : 0};
        };
    }
    const std::uint32_t start = GetMs();
    const RootMoveScope root_moves(limits.search_moves);
    const StrongResult r = StrongThink(FromGo(limits), sink);
    // A move taken from the unfinished iteration gets a line of its own, so that the last line
    // the interface shows begins with the move played. Its score is the last finished
    // iteration's: the unfinished one has none yet.
    const std::array<std::uint32_t, 2> played = {r.best, r.ponder};
    if (report && last.depth > 0 && r.best && played != last_moves) {
        IterationReport line = last;
        line.depth = last.depth + 1;
        line.nodes = static_cast<std::uint64_t>(r.nodes);
        line.ms = GetMs() - start;
        line.pv = played.data();
        line.pv_length = r.ponder ? 2 : 1;
        report(line);
    }
    return SearchOutcome{r.best, r.ponder};
}

TimeBudget StrongBudget(const GoLimits& limits) {
    const TimePlan plan = PlanTime(FromGo(limits), 0);
    if (!plan.timed) return TimeBudget{UNLIMITED_MS, UNLIMITED_MS};
    return TimeBudget{std::uint32_t(plan.soft_ms), std::uint32_t(plan.hard_ms)};
}

void StrongNewGame() { ClearStrongSearch(); }

bool ResizeStrong(int megabytes) { return SetStrongTableSize(megabytes); }
