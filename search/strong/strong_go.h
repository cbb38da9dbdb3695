// The strong searcher behind the driver interface of search/searcher.h (UCI's go).
#pragma once
#include "search/searcher.h"

SearchOutcome StrongGo(const GoLimits& limits, ReportSink report);
void StrongNewGame();
