// The console summary after a search that completed all its iterations.
#pragma once
#include <array>
#include <cstdint>

#include "board/types.h"

struct IterationStats {
    std::array<std::int64_t, MAX_PLY + 2> nodes;  // by iteration number, from 1
    std::array<std::int64_t, MAX_PLY + 2> qnodes;
    std::int64_t total_nodes;
    std::int64_t total_qnodes;
};

// The title, then count(k+1) / count(k) for each iteration k up to `last` that has a following
// iteration with a non-zero count, then their average.
void PrintRatios(const char* title, const char* average, const std::array<std::int64_t, MAX_PLY + 2>& counts, int last);
// Both ratio lines, the totals, the time and rate since start_time, and the deepest ply reached.
void PrintSummary(const IterationStats& s, int last);
