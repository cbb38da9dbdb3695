#include "search/strong/go.h"

#include <array>

#include "search/clock.h"

#include "search/root_moves.h"
#include "search/strong/strength.h"
#include "search/strong/table.h"
#include "search/strong/think.h"

namespace strong {

SearchOutcome Go(const GoLimits& limits, ReportSink report) {
    IterationReport last{};  // the last best line sent
    std::array<std::uint32_t, 2> last_moves{};
    Report sink;
    if (report) {
        sink = [report, &last, &last_moves](const IterationReport& line) {
            report(line);
            if (line.played) last_moves = {line.pv[0], line.pv_length > 1 ? line.pv[1] : 0};
            if (line.multipv > 1 || line.played) return;
            // A bound's line is the last the interface shows too, but its score is no
            // iteration's: the line of a move played after it takes the last exact score.
            if (line.bound == Bound::EXACT) last = line;
            last_moves = {line.pv_length > 0 ? line.pv[0] : 0, line.pv_length > 1 ? line.pv[1] : 0};
        };
    }
    const std::uint32_t start = GetMs();
    const RootMoveScope root_moves(limits.search_moves);
    const SearchOutcome r = Think(limits, sink);
    // A move taken from the unfinished iteration gets a line of its own, so that the last line
    // the interface shows begins with the move played. Its score is the last finished
    // iteration's: the unfinished one has none yet.
    const std::array<std::uint32_t, 2> played = {r.best, r.ponder};
    if (report && last.depth > 0 && r.best && played != last_moves) {
        IterationReport line = last;
        line.depth = last.depth + 1;
        line.nodes = r.nodes;
        line.ms = GetMs() - start;
        line.pv = played.data();
        line.pv_length = r.ponder ? 2 : 1;
        report(line);
    }
    return r;
}

void NewGame() {
    ClearSearch();
    NextStrengthGame();
}

bool Resize(int megabytes) { return SetTableSize(megabytes); }

}  // namespace strong
