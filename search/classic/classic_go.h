// The classic search (full-width alpha-beta, the table at its leaves) under a driver's limits:
// the same Search that Think runs, with its own iterations, clock and reports.
#pragma once
#include "search/searcher.h"

SearchOutcome ClassicGo(const GoLimits& limits, ReportSink report);
// Iterative deepening for the console and xboard, with their thinking lines and the console's
// summary; the budget is max_time from the start the seam hands over.
SearchOutcome ClassicThink(const ThinkStart& begin);
void ClassicNewGame();
// The nodes the running search under ClassicGo has searched, as of its last look at the clock;
// safe from any thread.
std::uint64_t ClassicRunningNodes();
