// Thread scaling of the strong searcher: the benchmark positions searched to a fixed depth with
// 1, 2, 4 and 8 threads (or those given), each from a cleared table; per thread count the total
// time to depth, the nodes per second, and both as speed-ups over one thread. Time to depth is
// what threads are for; nodes per second only says how busy they were.
// Usage: strong_threads_bench [depth offset, e.g. +2] [thread counts...]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/strong_bench_run.h"
#include "board/offsets.h"
#include "board/zobrist.h"
#include "search/searcher.h"

int main(int argc, char** argv) {
    int offset = 2;
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] == '+' || argv[i][0] == '-')
            offset = std::atoi(argv[i]);
        else
            counts.push_back(std::atoi(argv[i]));
    }
    if (counts.empty()) counts = {1, 2, 4, 8};
    InitMoveTables();
    InitZobrist();
    double base_seconds = 0, base_nps = 0;
    std::printf("%7s %12s %9s %12s %10s %10s\n", "threads", "nodes", "seconds", "nodes/s", "speed-up", "nps x");
    for (int threads : counts) {
        SetSearchThreads(threads);
        long long searched = 0;
        double seconds = 0;
        for (const auto& p : bench::Positions()) {
            const auto start = std::chrono::steady_clock::now();
            searched += bench::RunStrongSearch(p, offset).nodes;
            seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        const double nps = seconds > 0 ? double(searched) / seconds : 0;
        if (base_seconds == 0) base_seconds = seconds, base_nps = nps;
        std::printf("%7d %12lld %9.3f %12.0f %10.2f %10.2f\n", SearchThreads(), searched, seconds, nps,
                    seconds > 0 ? base_seconds / seconds : 0.0, base_nps > 0 ? nps / base_nps : 0.0);
    }
    return 0;
}
