// The strong searcher behind the searcher seam of search/searcher.h.
#pragma once
#include "search/searcher.h"

namespace strong {

SearchOutcome Go(const GoLimits& limits, ReportSink report);
// Under the console's and xboard's limits, with thinking lines in the classic search's formats
// (think_game.cpp).
SearchOutcome ThinkGame(const ThinkStart& begin);
void NewGame();
// The size the table takes when the next search begins, if it is still empty then.
bool Resize(int megabytes);

}  // namespace strong
