// The strong searcher behind the searcher seam of search/searcher.h.
#pragma once
#include "search/searcher.h"

SearchOutcome StrongGo(const GoLimits& limits, ReportSink report);
// Under the console's and xboard's limits, with thinking lines in the classic search's formats
// (strong_game.cpp).
SearchOutcome ThinkStrong(const ThinkStart& begin);
void StrongNewGame();
// The size the table takes when the next search begins, if it is still empty then.
bool ResizeStrong(int megabytes);
