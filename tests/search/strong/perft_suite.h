// The perft suite of tests/data/perft.epd: a FEN and its published leaf counts by depth.
#pragma once
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace kh_test {

struct EpdCount {
    std::string fen;
    int depth;
    std::uint64_t leaves;
};

inline std::vector<EpdCount> ReadPerftSuite() {
    std::vector<EpdCount> counts;
    std::ifstream in(std::string(KH_TEST_DATA) + "/perft.epd");
    std::string text;
    while (std::getline(in, text)) {
        if (text.empty() || text[0] == '#') continue;
        const std::string fen = text.substr(0, text.find(';'));
        for (std::size_t at = text.find(';'); at != std::string::npos; at = text.find(';', at + 1)) {
            std::istringstream field(text.substr(at + 1));
            char d = 0;
            EpdCount c{fen, 0, 0};
            if (field >> d >> c.depth >> c.leaves && d == 'D') counts.push_back(c);
        }
    }
    return counts;
}

}  // namespace kh_test
