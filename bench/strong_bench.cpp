// The strong searcher's bench, as `kestrelhaven bench` searches it (one thread, the bench's own
// table cleared once, the positions one after another), with per position the nodes, the best
// move, the score, the time and the speed; then the node-count signature.
// Usage: strong_bench [--signature] [--network|--hand] [--eval-file FILE] [depth offset, e.g. +2 or -1]
// (--network and --hand choose the evaluation, as UCI's UseNetwork does; else the default's;
// --eval-file evaluates with the network of FILE, as UCI's EvalFile does.)
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/bench_positions.h"
#include "board/notation.h"
#include "frontend/bench_command.h"
#include "frontend/init.h"
#include "search/strong/evaluation/active_network.h"
#include "settings/settings.h"

int main(int argc, char** argv) {
    bench::CaptureOutput([] { InitEngine(); });
    bool signature_only = false;
    int offset = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--eval-file") == 0 && i + 1 < argc) {
            std::string why;
            if (!strong::LoadNetworkFile(argv[++i], why)) {
                std::fprintf(stderr, "strong_bench: %s\n", why.c_str());
                return 1;
            }
        } else if (std::strcmp(argv[i], "--signature") == 0)
            signature_only = true;
        else if (std::strcmp(argv[i], "--network") == 0 || std::strcmp(argv[i], "--hand") == 0)
            settings.use_network = std::strcmp(argv[i], "--network") == 0;
        else
            offset = std::atoi(argv[i]);
    }
    const int depth = BENCH_DEPTH + offset;
    if (depth < 1) {
        std::fprintf(stderr, "strong_bench: the depth %d + %d is below 1\n", BENCH_DEPTH, offset);
        return 2;
    }
    if (!signature_only)
        std::printf("%-3s %5s %10s %7s %6s %9s %12s\n", "#", "depth", "nodes", "best", "score", "seconds", "nodes/s");
    const BenchTotal total = SearchBench(depth, [signature_only](const BenchSearch& s) {
        if (signature_only) return;
        std::printf("%-3d %5d %10llu %7s %6d %9.3f %12.0f\n", s.number, s.depth,
                    static_cast<unsigned long long>(s.nodes), s.best ? MoveToText(s.best) : "-", s.score, s.seconds,
                    s.seconds > 0 ? double(s.nodes) / s.seconds : 0.0);
    });
    if (!signature_only)
        std::printf("Total: %llu nodes, %.3f seconds, %.0f nodes/s\n", static_cast<unsigned long long>(total.nodes),
                    total.seconds, total.seconds > 0 ? double(total.nodes) / total.seconds : 0.0);
    std::printf("Strong bench: %llu\n", static_cast<unsigned long long>(total.nodes));
    // The signature is the last line: the table's and the book's farewells must not follow it.
    std::fflush(stdout);
    std::_Exit(0);
}
