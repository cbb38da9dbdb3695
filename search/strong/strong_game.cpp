#include "search/strong/strong_go.h"

#include <cstdio>

#include "board/notation.h"
#include "search/strong/strong.h"
#include "search/strong/strong_go.h"
#include "search/think.h"

namespace {

void PrintLine(const StrongInfo& info) {
    for (int j = 0; j < info.pv_length; ++j) std::printf(" %s", MoveToText(info.pv[j]));
    std::printf("\n");
    std::fflush(stdout);
}

// A bound's line is left out; the line of a weaker move played is shown, last, as before.
bool Shown(const StrongInfo& i) { return i.bound == ScoreBound::EXACT || i.played; }

void ConsoleLine(const StrongInfo& i) {
    if (!Shown(i)) return;
    std::printf("%2d  %5.2g%9lld%9lld  %9lld %5d  ", i.depth, double(i.iteration_ms) / 1000.0,
                i.iteration_nodes - i.iteration_qnodes, i.iteration_qnodes, i.iteration_nodes, i.score);
    PrintLine(i);
}

void XboardLine(const StrongInfo& i) {
    if (!Shown(i)) return;
    std::printf("%d %d %d %lld", i.depth, i.score, i.time_ms / 10, i.nodes);
    PrintLine(i);
}

}  // namespace

SearchOutcome ThinkStrong(const ThinkStart& begin) {
    const int output = begin.output;
    StrongReport report;
    if (output == THINK_CONSOLE) {
        std::printf("ply  time    nodes   qnodes    total    score  pv\n");
        report = ConsoleLine;
    } else if (output == THINK_XBOARD) {
        report = XboardLine;
    }
    const StrongResult r = StrongThink(begin.limits, report);
    return SearchOutcome{r.best, r.ponder};
}
