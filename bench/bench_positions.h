// The fixed-depth searches of the search benchmark, shared with the test that checks their
// node-count signature. Each search starts from a cleared table and a fresh history, without
// the book, so its counts depend on nothing but the engine.
#pragma once
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "board/board.h"
#include "frontend/fen.h"
#include "frontend/setup.h"
#include "search/classic/search.h"
#include "search/classic/tt.h"
#include "search/think.h"

namespace bench {

struct BenchPosition {
    const char* name;
    const char* fen;  // nullptr: the built-in benchmark position
    int depth;
};

inline const std::vector<BenchPosition>& Positions() {
    static const std::vector<BenchPosition> positions = {
        {"benchmark", nullptr, 6},
        {"start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 7},
        {"ruy lopez", "r1bqkbnr/1ppp1ppp/p1n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 0 4", 6},
        {"castled middlegame", "r1bq1rk1/pp2bppp/2n1pn2/2pp4/2PP4/2N1PN2/PP2BPPP/R1BQ1RK1 w - - 0 8", 6},
        {"tactical middlegame", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 5},
        {"rook endgame", "8/5pk1/6p1/8/3R4/6P1/5PK1/1r6 w - - 0 40", 8},
        {"pawn endgame", "8/1p4p1/p1p2k2/P1P2p2/1P3P2/6KP/8/8 w - - 0 45", 10},
        {"promotions", "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1", 6},
    };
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
    const int saved_time = max_time, saved_depth = max_depth;
    const bool saved_book = use_book;
    max_time = 1000000000;
    max_depth = p.depth;
    use_book = false;
    std::uint32_t move = 0;
    const std::string out = CaptureOutput([&move] { move = Think(THINK_CONSOLE); });
    max_time = saved_time;
    max_depth = saved_depth;
    use_book = saved_book;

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
