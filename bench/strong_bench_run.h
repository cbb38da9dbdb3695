// The fixed-depth searches of the strong searcher's benchmark, shared with the test that checks
// their node-count signature: the classic benchmark's positions, deeper, each from a cleared
// table and cleared histories.
#pragma once
#include "bench/bench_positions.h"
#include "search/strong/think.h"

namespace bench {

inline constexpr int STRONG_EXTRA_DEPTH = STRONG_BENCH_EXTRA_DEPTH;

inline SearchOutcome RunStrongSearch(const BenchPosition& p, int depth_offset = 0) {
    SetUpPosition(p);
    strong::ClearSearch();
    GoLimits limits;
    limits.depth = p.depth + STRONG_EXTRA_DEPTH + depth_offset;
    return strong::Think(limits, nullptr);
}

}  // namespace bench
