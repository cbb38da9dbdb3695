// The classic search (full-width alpha-beta, the table at its leaves) under a driver's limits:
// the same Search that Think runs, with its own iterations, clock and reports.
#pragma once
#include "search/searcher.h"

SearchOutcome ClassicGo(const GoLimits& limits, ReportSink report);
void ClassicNewGame();
