// The engine's bench for testing frameworks, through the real binary: `kestrelhaven bench` and
// UCI's bench search the strong benchmark and end with "N nodes M nps", N being the strong
// bench signature; the console's bench still only sets up its position.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "tests/support/engine_run.h"
#include "tests/support/strong_signature.h"

namespace kh_test {
namespace {

std::string LastLine(const std::string& out) {
    std::string text = out;
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text.substr(text.rfind('\n') + 1);
}

TEST(BenchCommand, CommandLineAndUciEndWithTheStrongSignature) {
    const std::regex total("([0-9]+) nodes [0-9]+ nps");
    const std::filesystem::path dir = ScratchDir("bench");
    ASSERT_FALSE(dir.empty());
    std::smatch m;

    const std::string script =
        "cd " + Quote(dir.string()) + " && timeout 120 " + Quote(KH_ENGINE) + " bench < /dev/null > cli.txt 2>&1";
    ASSERT_EQ(std::system(script.c_str()), 0);
    const std::string cli = LastLine(ReadAll(dir / "cli.txt"));
    ASSERT_TRUE(std::regex_match(cli, m, total)) << cli;
    EXPECT_EQ(std::stoll(m[1].str()), StrongBenchSignature());

    // bench <depth>: every position to that depth, one line each, then the total.
    const std::string shallow =
        "cd " + Quote(dir.string()) + " && timeout 120 " + Quote(KH_ENGINE) + " bench 6 < /dev/null > six.txt 2>&1";
    ASSERT_EQ(std::system(shallow.c_str()), 0);
    const std::string six = ReadAll(dir / "six.txt");
    const std::string six_total = LastLine(six);
    ASSERT_TRUE(std::regex_match(six_total, m, total)) << six;
    EXPECT_LT(std::stoll(m[1].str()), StrongBenchSignature() / 10);
    const std::regex position_line("^ ?[0-9]+/24 depth 6 best [a-h][1-8][a-h][1-8][qrbn]? +score +-?[0-9]+ +[0-9]+$");
    int lines = 0;
    std::istringstream six_lines(six);
    for (std::string line; std::getline(six_lines, line);) lines += std::regex_match(line, position_line);
    EXPECT_EQ(lines, 24) << six;

    // Under UCI, also from a Chess960 game (the bench's positions are its own), and after a
    // search with another table size and more threads (the bench fixes its own). The search is
    // stopped: the quit behind a bench that waits for it would end the engine at once.
    for (const char* before : {"",
                               "setoption name UCI_Chess960 value true\nposition fen "
                               "b1q1rrkb/pppppppp/3nn3/8/P7/1PPP4/4PPPP/BQNNRKRB w GE - 1 9\n",
                               "setoption name Hash value 3\nsetoption name Threads value 2\n"
                               "position startpos moves e2e4\ngo depth 9\nstop\n"}) {
        SCOPED_TRACE(before);
        const EngineRun uci = RunEngineIn(dir, std::string("uci\n") + before + "bench\nisready\nquit\n");
        const std::string before_ready = uci.out.substr(0, uci.out.find("readyok"));
        const std::string uci_total = LastLine(before_ready);
        ASSERT_TRUE(std::regex_match(uci_total, m, total)) << uci.out;
        EXPECT_EQ(std::stoll(m[1].str()), StrongBenchSignature());
    }

    // The console's bench sets up the benchmark position and searches nothing.
    const EngineRun console = RunEngineIn(dir, "bench\nquit\n");
    EXPECT_EQ(console.out.find(" nps"), std::string::npos) << console.out;
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace kh_test
