#include "frontend/bench_command.h"

#include <chrono>
#include <cstdio>

#include "board/board.h"
#include "frontend/bench_positions.h"
#include "frontend/fen.h"
#include "frontend/setup.h"
#include "search/searcher.h"

namespace {

std::uint64_t last_nodes;  // written by the report of the running bench search

void Remember(const IterationReport& r) { last_nodes = r.nodes; }

void SetUp(const BenchPosition& p) {
    if (p.fen) {
        LoadFenText(p.fen);
    } else {
        NewGame(1);
        LoadBenchmark();
    }
}

}  // namespace

std::uint64_t RunBench() {
    const Searcher& strong = searchers[SEARCH_STRONG];
    std::uint64_t total = 0;
    const auto start = std::chrono::steady_clock::now();
    for (const BenchPosition& p : bench_positions) {
        SetUp(p);
        strong.clear();
        GoLimits limits;
        limits.depth = p.depth + STRONG_BENCH_EXTRA_DEPTH;
        last_nodes = 0;
        strong.go(limits, Remember);
        total += last_nodes;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    NewGame(1);
    std::printf("%llu nodes %llu nps\n", static_cast<unsigned long long>(total),
                static_cast<unsigned long long>(seconds > 0 ? double(total) / seconds : 0));
    std::fflush(stdout);
    return total;
}
