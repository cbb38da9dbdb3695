// Iterative deepening as the console and the protocol see it: the lines of a fixed-depth search.
#include <regex>
#include <string>

#include "tests/support/engine_fixture.h"
#include "tests/support/engine_output.h"

namespace kh_test {
namespace {

class Thinking : public EngineTest {
protected:
    std::string ThinkOutput(const char* fen, int depth, int output) {
        LoadFenText(fen);
        settings.max_depth = depth;
        ::testing::internal::CaptureStdout();
        Think(output);
        return ::testing::internal::GetCapturedStdout();
    }
};

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

constexpr const char* MATE_IN_ONE = "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1";

TEST_F(Thinking, ConsoleFormat) {
    const std::string out = ThinkOutput(MATE_IN_ONE, 3, THINK_CONSOLE);
    const auto lines = Lines(out);
    ASSERT_EQ(lines.size(), 10u) << out;
    EXPECT_EQ(lines[0], "ply  time    nodes   qnodes    total    score  pv");
    const std::regex iteration(R"( [1-3]  [ 0-9.e+-]{5}[ 0-9]{9}[ 0-9]{9}  [ 0-9]{9} [ 0-9-]{5}  .*)");
    for (int i = 1; i <= 3; ++i)
        EXPECT_TRUE(std::regex_match(lines[std::size_t(i)], iteration)) << lines[std::size_t(i)];
    const auto its = ParseIterations(out);
    ASSERT_EQ(its.size(), 3u);
    long long ab = 0, q = 0;
    for (const auto& it : its) {
        EXPECT_EQ(it.total, it.nodes + it.qnodes);
        ab += it.nodes;
        q += it.qnodes;
    }
    EXPECT_LT(its[0].score, 9000);  // one ply sees no mate
    EXPECT_EQ(its[1].score, 9999);
    EXPECT_EQ(its[1].pv, "a1a8");
    EXPECT_EQ(its[2].score, 9999);
    EXPECT_TRUE(std::regex_match(lines[4], std::regex(R"(Bfact:  [0-9.]+ [0-9.]+  AveBfact: [0-9.]+)"))) << lines[4];
    EXPECT_TRUE(std::regex_match(lines[5], std::regex(R"(QBfact:  [0-9.]+ [0-9.]+  AveQBfact: [0-9.]+)"))) << lines[5];
    EXPECT_EQ(lines[6], "Total ABnodes: " + std::to_string(ab) + ", Total qnodes: " + std::to_string(q) +
                            ", Total nodes: " + std::to_string(ab + q));
    EXPECT_TRUE(std::regex_match(lines[7], std::regex(R"(Execution time: \S+ seconds, \d{4,} nodes per second)")))
        << lines[7];
    EXPECT_TRUE(std::regex_match(lines[8], std::regex(R"(Max quiescent depth: \d+)"))) << lines[8];
    EXPECT_EQ(lines[9], "");
    EXPECT_EQ(out.back(), '\n');
}

TEST_F(Thinking, BranchingFactorsOfTheCounts) {
    const std::string out = ThinkOutput(START_FEN, 3, THINK_CONSOLE);
    const auto its = ParseIterations(out);
    ASSERT_EQ(its.size(), 3u);
    char expected[64];
    std::snprintf(expected, sizeof expected, "Bfact:  %.2f %.2f", double(float(its[1].nodes) / float(its[0].nodes)),
                  double(float(its[2].nodes) / float(its[1].nodes)));
    EXPECT_NE(out.find(expected), std::string::npos) << out;
    // One iteration: no ratio and no average.
    const auto one = Lines(ThinkOutput(START_FEN, 1, THINK_CONSOLE));
    ASSERT_GE(one.size(), 4u);
    EXPECT_EQ(one[2], "Bfact: ");
    EXPECT_EQ(one[3], "QBfact: ");
}

TEST_F(Thinking, ProtocolFormat) {
    const auto lines = Lines(ThinkOutput(MATE_IN_ONE, 2, THINK_XBOARD));
    ASSERT_EQ(lines.size(), 2u);
    const std::regex thinking(R"(([12]) (-?\d+) (\d+) (\d+)( \w+)+)");
    for (const auto& line : lines) EXPECT_TRUE(std::regex_match(line, thinking)) << line;
    std::smatch m;
    ASSERT_TRUE(std::regex_match(lines[1], m, thinking));
    EXPECT_EQ(m[2], "9999");
    EXPECT_EQ(m[5], " a1a8");
}

TEST_F(Thinking, QuietModePrintsNothing) {
    EXPECT_EQ(ThinkOutput(START_FEN, 2, THINK_QUIET), "");
    EXPECT_NE(pv[0][0], 0u);
}

TEST_F(Thinking, NoLegalMoveLeavesNoMove) {
    const std::string out = ThinkOutput("R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", 2, THINK_CONSOLE);
    EXPECT_EQ(pv[0][0], 0u);
    const auto its = ParseIterations(out);
    ASSERT_EQ(its.size(), 2u);
    for (const auto& it : its) {
        EXPECT_EQ(it.score, -10000);
        EXPECT_EQ(it.nodes, 1);
        EXPECT_EQ(it.qnodes, 0);
        EXPECT_EQ(it.pv, "");
    }
}

TEST_F(Thinking, DepthBelowOneRunsNoIteration) {
    const auto lines = Lines(ThinkOutput(START_FEN, 0, THINK_CONSOLE));
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "ply  time    nodes   qnodes    total    score  pv");
    EXPECT_EQ(lines[1], "Bfact: ");
    EXPECT_EQ(pv[0][0], 0u);
}

TEST_F(Thinking, IterationsStopAtTheTableLimit) {
    // Asking for more than 32 iterations of a position with one legal move sequence: the last
    // iteration printed is the 32nd.
    LoadFenText("R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1");
    settings.max_depth = 10000;
    ::testing::internal::CaptureStdout();
    Think(THINK_CONSOLE);
    const auto its = ParseIterations(::testing::internal::GetCapturedStdout());
    ASSERT_EQ(its.size(), std::size_t(MAX_PLY));
    EXPECT_EQ(its.back().depth, MAX_PLY);
}

}  // namespace
}  // namespace kh_test
