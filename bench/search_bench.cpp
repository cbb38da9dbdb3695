// Fixed-depth searches over a set of positions: per position the nodes and qnodes of the last
// iteration, the best move, the time and the speed; then the totals and the signature, the sum
// of nodes and qnodes of the last iterations. With --signature only the signature line.
#include <chrono>
#include <cstdio>
#include <cstring>

#include "bench/bench_positions.h"
#include "board/offsets.h"
#include "board/zobrist.h"

int main(int argc, char** argv) {
    const bool signature_only = argc > 1 && std::strcmp(argv[1], "--signature") == 0;
    InitMoveTables();
    InitZobrist();
    settings.table_mb = TT_DEFAULT_MB;
    bench::CaptureOutput([] { AllocTT(); });

    long long signature = 0, all_nodes = 0;
    double all_seconds = 0;
    if (!signature_only)
        std::printf("%-20s %5s %10s %10s %7s %6s %9s %12s\n", "position", "depth", "nodes", "qnodes", "best", "score",
                    "seconds", "nodes/s");
    for (const auto& p : bench::Positions()) {
        const auto start = std::chrono::steady_clock::now();
        const bench::SearchResult r = bench::RunSearch(p);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        signature += r.nodes + r.qnodes;
        all_nodes += r.all_nodes;
        all_seconds += seconds;
        if (!signature_only)
            std::printf("%-20s %5d %10lld %10lld %7s %6d %9.3f %12.0f\n", p.name, p.depth, r.nodes, r.qnodes,
                        r.best.c_str(), r.score, seconds, seconds > 0 ? double(r.all_nodes) / seconds : 0.0);
    }
    if (!signature_only) {
        std::printf("Total: %lld nodes in the last iterations, %lld in all iterations, %.3f seconds, %.0f nodes/s\n",
                    signature, all_nodes, all_seconds, all_seconds > 0 ? double(all_nodes) / all_seconds : 0.0);
    }
    std::printf("Bench: %lld\n", signature);
    return 0;
}
