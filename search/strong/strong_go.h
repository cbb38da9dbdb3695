// The strong searcher behind the searcher seam of search/searcher.h.
#pragma once
#include "search/searcher.h"
#include "search/time_budget.h"

SearchOutcome StrongGo(const GoLimits& limits, ReportSink report);
// Limits from max_time, max_depth and game_clock, thinking lines in the classic search's
// formats (strong_game.cpp).
SearchOutcome ThinkStrong(const ThinkStart& begin);
void StrongNewGame();
// The strong searcher's budget under a driver's limits, as its searches plan it.
TimeBudget StrongBudget(const GoLimits& limits);
// The size the table takes when the next search begins, if it is still empty then.
bool ResizeStrong(int megabytes);
