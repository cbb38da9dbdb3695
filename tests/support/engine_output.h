// The one reader of the engine's printed output for the tests: the iteration lines of a
// console-format search.
#pragma once
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace kh_test {

// One printed iteration of a console-format search.
struct IterationLine {
    int depth = 0, nodes = 0, qnodes = 0, total = 0, score = 0;
    std::string pv;
};

// The iteration lines of Think(1) output: depth, time, nodes, qnodes, total, score, moves.
inline std::vector<IterationLine> ParseIterations(const std::string& out) {
    std::vector<IterationLine> lines;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        IterationLine it;
        double seconds;
        int used = 0;
        if (std::sscanf(line.c_str(), "%d %lf %d %d %d %d%n", &it.depth, &seconds, &it.nodes, &it.qnodes, &it.total,
                        &it.score, &used) != 6)
            continue;
        const std::size_t first = line.find_first_not_of(' ', std::size_t(used));
        it.pv = first == std::string::npos ? "" : line.substr(first);
        lines.push_back(it);
    }
    return lines;
}

}  // namespace kh_test
