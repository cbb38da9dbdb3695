// Stopping a running search from another thread.
#pragma once
#include <atomic>

// Set by a driver that runs Think on a thread of its own, to make the running search unwind at
// once and Think return the best root move found so far (or the first legal root move when no
// root move has finished yet). Cleared by that same driver before it starts the next search:
// Think never clears it, so a stop that arrives before the search begins is not lost. The
// console and the xboard driver never set it; the search only reads it, wherever it reads the
// clock.
extern std::atomic<bool> abort_search;
