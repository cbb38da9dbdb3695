// Leaf counts of well-known positions: the end-to-end check of generation, make and take-back.
// Counts up to a few million leaves run with every test run; the deep ones carry the slow label.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "board/notation.h"
#include "board/perft.h"
#include "frontend/fen.h"
#include "tests/support/board_test_util.h"

namespace {

using namespace board_test;

constexpr std::uint64_t SHALLOW_LIMIT = 5000000;
constexpr std::size_t POSITIONS_IN_FILE = 20;

struct Expected {
    int depth;
    std::uint64_t leaves;
};

struct EpdLine {
    int line_number;
    std::string fen;
    std::vector<Expected> counts;
};

std::vector<EpdLine> ReadEpd() {
    std::vector<EpdLine> lines;
    std::ifstream in(std::string(KH_TEST_DATA) + "/perft.epd");
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        ++number;
        if (text.empty() || text[0] == '#') continue;
        EpdLine line{number, text.substr(0, text.find(';')), {}};
        for (std::size_t at = text.find(';'); at != std::string::npos; at = text.find(';', at + 1)) {
            std::istringstream field(text.substr(at + 1));
            char d = 0;
            Expected e{};
            if (field >> d >> e.depth >> e.leaves && d == 'D') line.counts.push_back(e);
        }
        lines.push_back(line);
    }
    return lines;
}

// Runs the counts of one line on the chosen side of the limit; returns how many ran.
int RunLine(const EpdLine& line, bool deep) {
    SCOPED_TRACE("perft.epd line " + std::to_string(line.line_number) + ": " + line.fen);
    EXPECT_FALSE(line.counts.empty());
    int ran = 0;
    for (const Expected& e : line.counts) {
        if ((e.leaves > SHALLOW_LIMIT) != deep) continue;
        SCOPED_TRACE("depth " + std::to_string(e.depth));
        LoadFenText(line.fen.c_str());
        const Snapshot before = Take();
        EXPECT_EQ(Perft(e.depth), e.leaves);
        EXPECT_TRUE(SameAs(before)) << "the tree walk did not leave the position as it found it";
        ++ran;
    }
    return ran;
}

// The counts run as one test per line of the file, so that they share out among cores.
std::vector<int> EpdLineIndices() {
    std::vector<int> indices(ReadEpd().size());
    for (std::size_t i = 0; i < indices.size(); ++i) indices[i] = int(i);
    return indices;
}

class PerftTest : public BoardFixture {};
class PerftEpd : public BoardFixture, public testing::WithParamInterface<int> {};
class PerftSlow : public BoardFixture, public testing::WithParamInterface<int> {};

std::string LineName(const testing::TestParamInfo<int>& info) { return "line" + std::to_string(info.param + 1); }

TEST_P(PerftEpd, ShallowCountsOfTheEpdLine) {
    const std::vector<EpdLine> lines = ReadEpd();
    ASSERT_EQ(lines.size(), POSITIONS_IN_FILE) << "perft.epd lost or gained positions";
    RunLine(lines[std::size_t(GetParam())], false);
}

INSTANTIATE_TEST_SUITE_P(EpdFile, PerftEpd, testing::ValuesIn(EpdLineIndices()), LineName);

TEST_P(PerftSlow, DeepCountsOfTheEpdLine) {
    const std::vector<EpdLine> lines = ReadEpd();
    ASSERT_EQ(lines.size(), POSITIONS_IN_FILE) << "perft.epd lost or gained positions";
    RunLine(lines[std::size_t(GetParam())], true);
}

INSTANTIATE_TEST_SUITE_P(EpdFile, PerftSlow, testing::ValuesIn(EpdLineIndices()), LineName);

// Every line together holds deep counts, so the slow tests above are not empty.
TEST_F(PerftTest, TheEpdFileHasDeepCounts) {
    int deep = 0;
    for (const EpdLine& line : ReadEpd())
        for (const Expected& e : line.counts) deep += e.leaves > SHALLOW_LIMIT;
    EXPECT_GT(deep, 0);
}

TEST_F(PerftTest, DepthZeroIsOneLeaf) { EXPECT_EQ(Perft(0), 1u); }

// The divide lists the legal root moves in generation order with their subtree counts (the
// well-known perft 3 split of the start position) and leaves the position and ply untouched.
TEST_F(PerftTest, DivideSplitsByRootMove) {
    static std::vector<std::pair<std::string, std::uint64_t>> seen;
    seen.clear();
    LoadFenText("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    const std::uint64_t key = hash;
    const std::uint64_t total =
        PerftDivide(3, [](Move m, std::uint64_t leaves) { seen.emplace_back(MoveToText(m), leaves); });
    EXPECT_EQ(total, 8902u);
    EXPECT_EQ(hash, key);
    EXPECT_EQ(ply, 0);
    ASSERT_EQ(seen.size(), 20u);
    const std::vector<std::pair<std::string, std::uint64_t>> expected_start = {
        {"a2a3", 380}, {"a2a4", 420}, {"b2b3", 420}, {"b2b4", 421}, {"c2c3", 420}};
    for (std::size_t i = 0; i < expected_start.size(); ++i) EXPECT_EQ(seen[i], expected_start[i]);
    const std::vector<std::pair<std::string, std::uint64_t>> knights = {
        {"b1a3", 400}, {"b1c3", 440}, {"g1f3", 440}, {"g1h3", 400}};
    for (const auto& k : knights) EXPECT_NE(std::find(seen.begin(), seen.end(), k), seen.end()) << k.first;
}

}  // namespace
