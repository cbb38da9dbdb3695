#include "frontend/bench_command.h"

#include <chrono>
#include <cstdio>
#include <iterator>

#include "board/board.h"
#include "board/notation.h"
#include "frontend/bench_positions.h"
#include "frontend/fen.h"
#include "search/searcher.h"
#include "settings/settings.h"

namespace {

IterationReport last;  // written by the report of the running bench search
std::uint32_t last_best;

void Remember(const IterationReport& r) {
    last = r;
    last_best = r.pv_length > 0 ? r.pv[0] : 0;
}

}  // namespace

FixedSearchScope::FixedSearchScope(int megabytes) : threads_(SearchThreads()), hook_(clear_tt_hook) {
    const Searcher& searcher = BenchSearcher();
    SetSearchThreads(1);
    searcher.resize(megabytes);
    searcher.clear();
    // Setting a position up starts a new game, which clears the searcher's table: under the
    // scope, positions follow each other without it.
    clear_tt_hook = nullptr;
    // A stop sent to the search before is no stop of the searches under the scope.
    abort_search.store(false);
}

FixedSearchScope::~FixedSearchScope() {
    clear_tt_hook = hook_;
    SetSearchThreads(threads_);
    BenchSearcher().resize(settings.table_mb);
    NewGame(1);
}

BenchSearch SearchToDepth(int depth) {
    GoLimits limits;
    limits.depth = depth;
    last = IterationReport{};
    last_best = 0;
    const auto start = std::chrono::steady_clock::now();
    BenchSearcher().go(limits, Remember);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return BenchSearch{0, nullptr, depth, last.nodes, last_best, last.score, seconds};
}

BenchTotal SearchBench(int depth, const std::function<void(const BenchSearch&)>& each) {
    if (depth <= 0) depth = BENCH_DEPTH;
    const FixedSearchScope scope(BENCH_TABLE_MB);
    BenchTotal total;
    int number = 0;
    for (const char* fen : strong_bench_fens) {
        LoadFenText(fen);
        BenchSearch s = SearchToDepth(depth);
        s.number = ++number;
        s.fen = fen;
        total.nodes += s.nodes;
        total.seconds += s.seconds;
        if (each) each(s);
    }
    return total;
}

std::uint64_t RunBench(int depth) {
    const BenchTotal total = SearchBench(depth, [](const BenchSearch& s) {
        std::printf("%2d/%zu depth %d best %-5s score %5d %10llu\n", s.number, std::size(strong_bench_fens), s.depth,
                    s.best ? MoveToText(s.best) : "-", s.score, static_cast<unsigned long long>(s.nodes));
        std::fflush(stdout);
    });
    std::printf("%llu nodes %llu nps\n", static_cast<unsigned long long>(total.nodes),
                static_cast<unsigned long long>(total.seconds > 0 ? double(total.nodes) / total.seconds : 0));
    std::fflush(stdout);
    return total.nodes;
}
