#include "search/strong/go.h"

#include <cstdio>

#include "board/notation.h"
#include "search/strong/think.h"
#include "search/think.h"

namespace strong {

namespace {

void PrintLine(const IterationReport& info) {
    for (int j = 0; j < info.pv_length; ++j) std::printf(" %s", MoveToText(info.pv[j]));
    std::printf("\n");
    std::fflush(stdout);
}

// A bound's line is left out; the line of a weaker move played is shown, last, as before.
bool Shown(const IterationReport& i) { return i.bound == Bound::EXACT || i.played; }

void ConsoleLine(const IterationReport& i) {
    if (!Shown(i)) return;
    std::printf("%2d  %5.2g%9lld%9lld  %9lld %5d  ", i.depth, double(i.iteration_ms) / 1000.0,
                static_cast<long long>(i.iteration_nodes - i.iteration_qnodes),
                static_cast<long long>(i.iteration_qnodes), static_cast<long long>(i.iteration_nodes), i.score);
    PrintLine(i);
}

void XboardLine(const IterationReport& i) {
    if (!Shown(i)) return;
    std::printf("%d %d %d %lld", i.depth, i.score, static_cast<int>(i.ms / 10), static_cast<long long>(i.nodes));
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
    return Think(begin.limits, report);
}

}  // namespace strong
