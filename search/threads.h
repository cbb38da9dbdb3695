// How many threads a search may use: set by the drivers (UCI's Threads, the ini's
// SEARCH_THREADS, xboard's cores) from any thread, read by a searcher when a search begins. The
// strong searcher uses them all; the classic search has one whatever this says.
#pragma once

// Clamped to 1 .. MaxSearchThreads().
void SetSearchThreads(int threads);
int SearchThreads();
// The machine's hardware threads (1 when it does not say).
int MaxSearchThreads();
