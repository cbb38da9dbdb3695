#include "search/strong/go.h"

#include <cstdio>

#include "board/notation.h"
#include "search/strong/think.h"
#include "search/think.h"

namespace strong {

namespace {

void PrintLine(const Info& info) {
    for (int j = 0; j < info.pv_length; ++j) std::printf(" %s", MoveToText(info.pv[j]));
    std::printf("\n");
    std::fflush(stdout);
}

// A bound's line is left out; the line of a weaker move played is shown, last, as before.
bool Shown(const Info& i) { return i.bound == Bound::EXACT || i.played; }

void ConsoleLine(const Info& i) {
    if (!Shown(i)) return;
    std::printf("%2d  %5.2g%9lld%9lld  %9lld %5d  ", i.depth, double(i.iteration_ms) / 1000.0,
                i.iteration_nodes - i.iteration_qnodes, i.iteration_qnodes, i.iteration_nodes, i.score);
    PrintLine(i);
}

void XboardLine(const Info& i) {
    if (!Shown(i)) return;
    std::printf("%d %d %d %lld", i.depth, i.score, i.time_ms / 10, i.nodes);
    PrintLine(i);
}

}  // namespace

SearchOutcome ThinkGame(const ThinkStart& begin) {
    const int output = begin.output;
    Report report;
    if (output == THINK_CONSOLE) {
        std::printf("ply  time    nodes   qnodes    total    score  pv\n");
        report = ConsoleLine;
    } else if (output == THINK_XBOARD) {
        report = XboardLine;
    }
    const Result r = Think(begin.limits, report);
    return SearchOutcome{r.best, r.ponder};
}

}  // namespace strong
