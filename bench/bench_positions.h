// The fixed-depth searches of the search benchmark, shared with the test that checks their
// node-count signature. Each search starts from a cleared table and a fresh history, without
// the book, so its counts depend on nothing but the engine.
#pragma once
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "board/board.h"
#include "frontend/bench_positions.h"
#include "frontend/fen.h"
#include "frontend/setup.h"
#include "search/classic/search.h"
#include "search/classic/tt.h"
#include "search/think.h"

namespace bench {

using ::BenchPosition;

inline const std::vector<BenchPosition>& Positions() {
    static const std::vector<BenchPosition> positions(std::begin(bench_positions), std::end(bench_positions));
    return positions;
}

struct SearchResult {
    long long nodes = 0, qnodes = 0;  // of the last iteration
    long long all_nodes = 0;          // nodes and qnodes of every iteration
    int score = 0;
    std::string best;
    std::string pv;
};

// Runs fn with standard output going to a scratch file, and returns what it printed.
template <typename Fn>
std::string CaptureOutput(Fn fn) {
    std::fflush(stdout);
    std::FILE* scratch = std::tmpfile();
    if (!scratch) {
        fn();
        return "";
    }
    const int saved = dup(fileno(stdout));
    dup2(fileno(scratch), fileno(stdout));
    fn();
    std::fflush(stdout);
    dup2(saved, fileno(stdout));
    close(saved);
    std::string text;
    std::rewind(scratch);
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, scratch)) > 0;) text.append(buffer, n);
    std::fclose(scratch);
    return text;
}

inline void SetUpPosition(const BenchPosition& p) {
    if (p.fen) {
        LoadFenText(p.fen);
    } else {
        NewGame(1);
        LoadBenchmark();
    }
    ClearTT();
}

// One fixed-depth search in console format, read back from its own output: the last iteration
// line gives the counts, the summary the totals.
inline SearchResult RunSearch(const BenchPosition& p) {
    SetUpPosition(p);
    const int saved_time = settings.max_time, saved_depth = settings.max_depth;
    const bool saved_book = settings.use_book;
    settings.max_time = 1000000000;
    settings.max_depth = p.depth;
    settings.use_book = false;
    std::uint32_t move = 0;
    const std::string out = CaptureOutput([&move] { move = Think(THINK_CONSOLE); });
    settings.max_time = saved_time;
    settings.max_depth = saved_depth;
    settings.use_book = saved_book;

    SearchResult r;
    std::size_t at = 0;
    while (at < out.size()) {
        std::size_t end = out.find('\n', at);
        if (end == std::string::npos) end = out.size();
        const std::string line = out.substr(at, end - at);
        at = end + 1;
        int depth, score, used = 0;
        long long nodes, qnodes, total;
        double seconds;
        long long ab, q, all;
        if (std::sscanf(line.c_str(), "%d %lf %lld %lld %lld %d%n", &depth, &seconds, &nodes, &qnodes, &total, &score,
                        &used) == 6) {
            r.nodes = nodes;
            r.qnodes = qnodes;
            r.score = score;
            const std::size_t first = line.find_first_not_of(' ', std::size_t(used));
            r.pv = first == std::string::npos ? "" : line.substr(first);
        } else if (std::sscanf(line.c_str(), "Total ABnodes: %lld, Total qnodes: %lld, Total nodes: %lld", &ab, &q,
                               &all) == 3) {
            r.all_nodes = all;
        }
    }
    r.best = move ? r.pv.substr(0, r.pv.find(' ')) : "-";
    return r;
}

}  // namespace bench
