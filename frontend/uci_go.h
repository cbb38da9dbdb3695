// The search under UCI: go's limits, a thread of its own for the search so that commands are
// still read while it thinks, its info lines and its bestmove. Only the search thread touches
// the position while it runs; the command loop waits for it before changing anything.
#pragma once
#include <string>
#include <vector>

#include "search/searcher.h"

// `words` follow "go"; the mover's clock is picked by the side to move. The limits are those
// of the move itself: ponder (GoPonders) is not among them.
GoLimits ParseGo(const std::vector<std::string>& words);
bool GoPonders(const std::vector<std::string>& words);
// A ponder search runs until stop (which it answers with bestmove) or ponderhit.
void StartSearch(const GoLimits& limits, bool ponder = false);
// The expected reply was played: the ponder search ends without a bestmove and the move's own
// search starts on the limits of its go. Nothing happens when no ponder search runs.
void PonderHit();
// Ends a running search now; it answers with bestmove before this returns.
void StopSearch();
// Lets a search with limits run to its end; one without limits (infinite) is stopped.
void FinishSearch();

// What a command that cannot run beside the search waits for. A search thread was started and
// not yet joined; its work is done (it has answered, or owes nothing); it is one the next such
// command stops (go infinite) rather than one it waits for (limits, or ponder until stop or
// ponderhit).
bool SearchStarted();
bool SearchDone();
bool SearchStopsForCommands();
// Called on the search thread when its work is done.
void SetSearchDoneNotice(void (*notice)());
