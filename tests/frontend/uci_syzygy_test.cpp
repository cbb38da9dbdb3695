// The Syzygy options through the real binary: the count of tables found, table wins shown as
// cp 20000 less the plies (above any evaluation, and not a mate), the fifty-move rule's say on
// a cursed win, tbhits while tables are in use and not otherwise, and bad folders told of in
// an info string. Skipped where the shared tables are missing.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/engine_pipe.h"

namespace {

const std::string TABLES = KH_SYZYGY_DIR;

class UciTables : public kh_test::EnginePipe {
public:
    UciTables() : EnginePipe("syzygy") {
        Send("uci");
        Until("uciok");
        Send("setoption name OwnBook value false");
    }
    // The last score of a search, and whether its lines counted table hits.
    std::string Search(const std::string& fen, const std::string& go, bool& tbhits) {
        Send("position fen " + fen);
        Send("go " + go);
        std::string score;
        tbhits = false;
        for (const auto& l : Until("bestmove", 30000)) {
            std::smatch m;
            if (std::regex_search(l, m, std::regex(" score ((cp|mate) -?[0-9]+)"))) score = m[1];
            if (l.find(" tbhits ") != std::string::npos) tbhits = true;
        }
        return score;
    }
};

constexpr const char* KRVK = "8/8/8/4k3/8/8/8/4K2R w - - 0 1";
constexpr const char* CURSED = "1b4b1/6N1/8/8/8/4K3/k7/8 b - - 0 1";  // KBBvKN, won beyond the rule

TEST(UciSyzygy, OptionsAndScores) {
    if (!std::filesystem::exists(std::filesystem::path(TABLES) / "KRvK.rtbw")) GTEST_SKIP() << "no tables";
    UciTables e;
    bool tbhits = true;
    EXPECT_EQ(e.Search(KRVK, "depth 4", tbhits).rfind("cp ", 0), 0u);
    EXPECT_FALSE(tbhits) << "no tables, no tbhits";

    e.Send("setoption name SyzygyPath value " + TABLES);
    e.Send("isready");
    const auto lines = e.Until("readyok");
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "info string Found 43 Syzygy tables (43 WDL, 43 DTZ files), up to 5 pieces"),
              lines.end());

    EXPECT_EQ(e.Search(KRVK, "depth 4", tbhits), "cp 20000");
    EXPECT_TRUE(tbhits);
    EXPECT_EQ(e.Search("8/8/8/4k3/8/8/8/4K2R b - - 0 1", "depth 4", tbhits), "cp -20000");
    // The rule spoils the win: a small edge; without the rule it is a table win.
    const std::string spoilt = e.Search(CURSED, "depth 4", tbhits);
    ASSERT_EQ(spoilt.rfind("cp ", 0), 0u) << spoilt;
    EXPECT_GT(std::stoi(spoilt.substr(3)), 0);
    EXPECT_LT(std::stoi(spoilt.substr(3)), 100);
    e.Send("setoption name Syzygy50MoveRule value false");
    EXPECT_EQ(e.Search(CURSED, "depth 4", tbhits), "cp 20000");
    e.Send("setoption name Syzygy50MoveRule value true");

    // Six pieces: outside the tables at the root, so the search probes after captures. White
    // wins the rook for the bishop: the table win shows, a few plies on.
    const std::string six = e.Search("8/8/3k4/8/1b6/8/1R1K4/4R3 w - - 0 1", "depth 8", tbhits);
    EXPECT_TRUE(tbhits);
    ASSERT_EQ(six.rfind("cp ", 0), 0u) << six;
    const int cp = std::stoi(six.substr(3));
    EXPECT_GT(cp, 19000);
    EXPECT_LT(cp, 20000);

    // SyzygyProbeLimit 0 turns the tables off for the search.
    e.Send("setoption name SyzygyProbeLimit value 0");
    EXPECT_NE(e.Search(KRVK, "depth 4", tbhits), "cp 20000");
    e.Send("setoption name SyzygyProbeLimit value 7");

    e.Send("setoption name SyzygyPath value /nonexistent/kh-syzygy");
    e.Send("isready");
    const auto bad = e.Until("readyok");
    EXPECT_NE(std::find(bad.begin(), bad.end(), "info string Syzygy folder /nonexistent/kh-syzygy not found"),
              bad.end());
    EXPECT_NE(
        std::find(bad.begin(), bad.end(), "info string Found 0 Syzygy tables (0 WDL, 0 DTZ files), up to 0 pieces"),
        bad.end());
    e.Search(KRVK, "depth 4", tbhits);
    EXPECT_FALSE(tbhits);
}

}  // namespace
