// How long the strong searcher takes under clocks and fixed times, beside what it was allowed:
// per case the worst and the mean time of several searches from the benchmark positions. A
// time above its allowance is printed with "OVER"; the figures are measurements, not a test.
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "bench/strong_bench_run.h"
#include "board/offsets.h"
#include "board/zobrist.h"

namespace {

constexpr int OVERHEAD_MS = 30;  // UCI's default Move Overhead

struct TimeCase {
    const char* name;
    GoLimits limits;
    int allowed_ms;  // what the engine may use of its clock or its time per move
};

}  // namespace

int main() {
    InitMoveTables();
    InitZobrist();
    settings.table_mb = TT_DEFAULT_MB;
    bench::CaptureOutput([] { AllocTT(); });
    auto clock = [](int ms, int inc, int to_go) {
        GoLimits l;
        l.time_left_ms = ms;
        l.increment_ms = inc;
        l.moves_to_go = to_go;
        l.overhead_ms = OVERHEAD_MS;
        return l;
    };
    auto fixed = [](int ms) {
        GoLimits l;
        l.move_time_ms = ms;
        l.overhead_ms = OVERHEAD_MS;
        return l;
    };
    const TimeCase cases[] = {
        {"30 ms left, no increment", clock(30, 0, 0), 30},
        {"100 ms left, movestogo 1", clock(100, 0, 1), 100},
        {"1 s left, 10 ms increment", clock(1000, 10, 0), 1000},
        {"10 s + 0.1 s, first move", clock(10000, 100, 0), 10000},
        {"movetime 50 ms", fixed(50), 50},
        {"movetime 500 ms", fixed(500), 500},
    };
    std::printf("%-28s %9s %9s %9s\n", "case", "allowed", "worst", "mean");
    for (const TimeCase& c : cases) {
        double worst = 0, sum = 0;
        int runs = 0;
        for (const auto& p : bench::Positions()) {
            bench::SetUpPosition(p);
            strong::ClearSearch();
            const auto start = std::chrono::steady_clock::now();
            strong::Think(c.limits, nullptr);
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            worst = std::max(worst, ms);
            sum += ms;
            ++runs;
        }
        std::printf("%-28s %9d %9.1f %9.1f%s\n", c.name, c.allowed_ms, worst, sum / runs,
                    worst > c.allowed_ms ? "  OVER" : "");
    }
    return 0;
}
