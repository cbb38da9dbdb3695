// The search under UCI: go's limits, a thread of its own for the search so that commands are
// still read while it thinks, its info lines and its bestmove. Only the search thread touches
// the position while it runs; the command loop waits for it before changing anything.
#pragma once
#include <string>
#include <vector>

#include "search/searcher.h"

// `words` follow "go"; the mover's clock is picked by the side to move.
GoLimits ParseGo(const std::vector<std::string>& words);
void StartSearch(const GoLimits& limits);
// Ends a running search now; it answers with bestmove before this returns.
void StopSearch();
// Lets a search with limits run to its end; one without limits (infinite) is stopped.
void FinishSearch();
