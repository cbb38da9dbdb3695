#include "search/strong/strong_go.h"

#include <cstdio>

#include "board/notation.h"
#include "search/strong/strong.h"
#include "search/strong/strong_go.h"
#include "search/think.h"

namespace {

StrongLimits GameLimits() {
    StrongLimits l;
    const int cap = think_depth_cap < MAX_PLY ? think_depth_cap : MAX_PLY;
    l.depth = max_depth < cap ? max_depth : cap;
    if (l.depth < 1) l.depth = 1;
    if (game_clock.fixed_move_ms > 0) {
        l.move_time_ms = game_clock.fixed_move_ms;
    } else if (game_clock.active) {
        l.clock_ms = int(game_clock.remaining_ms < 2000000000 ? game_clock.remaining_ms : 2000000000);
        l.increment_ms = int(game_clock.increment_ms < 100000000 ? game_clock.increment_ms : 100000000);
        l.moves_to_go = game_clock.moves_to_go;
    } else {
        l.move_time_ms = max_time > 0 ? max_time : 1;
    }
    return l;
}

void PrintLine(const StrongInfo& info) {
    for (int j = 0; j < info.pv_length; ++j) std::printf(" %s", MoveToText(info.pv[j]));
    std::printf("\n");
    std::fflush(stdout);
}

void ConsoleLine(const StrongInfo& i) {
    std::printf("%2d  %5.2g%9lld%9lld  %9lld %5d  ", i.depth, double(i.iteration_ms) / 1000.0,
                i.iteration_nodes - i.iteration_qnodes, i.iteration_qnodes, i.iteration_nodes, i.score);
    PrintLine(i);
}

void XboardLine(const StrongInfo& i) {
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
    const StrongResult r = StrongThink(GameLimits(), report);
    return SearchOutcome{r.best, r.ponder};
}
