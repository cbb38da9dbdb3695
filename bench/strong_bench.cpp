// Fixed-depth searches of the strong searcher over the benchmark positions: per position the
// nodes, the best move, the score, the time and the speed; then the node-count signature.
// Each search starts from a cleared table and cleared histories, so the counts repeat exactly.
// Usage: strong_bench [--signature] [--network|--hand] [--eval-file FILE] [depth offset, e.g. +2 or -1]
// (--network and --hand choose the evaluation, as UCI's UseNetwork does; else the default's;
// --eval-file evaluates with the network of FILE, as UCI's EvalFile does.)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/strong_bench_run.h"
#include "board/notation.h"
#include "board/offsets.h"
#include "board/zobrist.h"
#include "search/strong/evaluation/active_network.h"
#include "settings/settings.h"

int main(int argc, char** argv) {
    bool signature_only = false;
    int offset = 0;
    const char* eval_file = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--eval-file") == 0 && i + 1 < argc)
            eval_file = argv[++i];
        else if (std::strcmp(argv[i], "--signature") == 0)
            signature_only = true;
        else if (std::strcmp(argv[i], "--network") == 0 || std::strcmp(argv[i], "--hand") == 0)
            settings.use_network = std::strcmp(argv[i], "--network") == 0;
        else
            offset = std::atoi(argv[i]);
    }
    if (eval_file) {
        std::string why;
        if (!strong::LoadNetworkFile(eval_file, why)) {
            std::fprintf(stderr, "strong_bench: %s\n", why.c_str());
            return 1;
        }
    }
    InitMoveTables();
    InitZobrist();
    tt_memory_mb = TT_DEFAULT_MB;
    bench::CaptureOutput([] { AllocTT(); });

    long long signature = 0;
    double all_seconds = 0;
    if (!signature_only)
        std::printf("%-20s %5s %10s %7s %6s %9s %12s\n", "position", "depth", "nodes", "best", "score", "seconds",
                    "nodes/s");
    for (const auto& p : bench::Positions()) {
        const auto start = std::chrono::steady_clock::now();
        const StrongResult r = bench::RunStrongSearch(p, offset);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        signature += r.nodes;
        all_seconds += seconds;
        if (!signature_only)
            std::printf("%-20s %5d %10lld %7s %6d %9.3f %12.0f\n", p.name, p.depth + bench::STRONG_EXTRA_DEPTH + offset,
                        r.nodes, MoveToText(r.best), r.score, seconds, seconds > 0 ? double(r.nodes) / seconds : 0.0);
    }
    if (!signature_only)
        std::printf("Total: %lld nodes, %.3f seconds, %.0f nodes/s\n", signature, all_seconds,
                    all_seconds > 0 ? double(signature) / all_seconds : 0.0);
    std::printf("Strong bench: %lld\n", signature);
    return 0;
}
