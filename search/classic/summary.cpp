#include "search/classic/summary.h"

#include <cinttypes>
#include <cstdio>

#include "search/classic/search.h"
#include "search/clock.h"

// Single precision throughout, ratio and sum alike: 109/40 prints 2.72 here, where a double
// division would print 2.73.
void PrintRatios(const char* title, const char* average, const std::array<std::int64_t, MAX_PLY + 2>& counts,
                 int last) {
    std::printf("%s", title);
    float sum = 0;
    int ratios = 0;
    for (int k = 1; k < last && counts[k + 1] != 0; ++k) {
        // An iteration with no quiescence nodes (every leaf a table hit) gives an infinite ratio.
        const float ratio = float(counts[k + 1]) / float(counts[k]);
        std::printf(" %.2f", double(ratio));
        sum += ratio;
        ++ratios;
    }
    if (ratios) std::printf("  %s: %.2f", average, double(sum / float(ratios)));
    std::printf("\n");
}

void PrintSummary(const IterationStats& s, int last) {
    const double elapsed = double(GetMs() - start_time) / 1000.0;
    PrintRatios("Bfact: ", "AveBfact", s.nodes, last);
    PrintRatios("QBfact: ", "AveQBfact", s.qnodes, last);
    const std::int64_t total = s.total_nodes + s.total_qnodes;
    std::printf("Total ABnodes: %" PRId64 ", Total qnodes: %" PRId64 ", Total nodes: %" PRId64 "\n", s.total_nodes,
                s.total_qnodes, total);
    // A search that took no measurable time has no rate; 0 says so without dividing by zero.
    const std::int64_t nps = elapsed > 0 ? std::int64_t(double(total) / elapsed) : 0;
    std::printf("Execution time: %.4g seconds, %.4" PRId64 " nodes per second\n", elapsed, nps);
    std::printf("Max quiescent depth: %d\n\n", max_ply_reached);
}
