// Aspiration failures through the real binary: when the strong search's score falls outside
// its window, the interface hears a line with `lowerbound` or `upperbound` before the depth is
// searched again, and the depth still ends with an exact line; the console and xboard show no
// bound lines, and several ranked lines none either.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/engine_pipe.h"

namespace {

struct Info {
    int depth;
    std::string bound;  // "", "lowerbound" or "upperbound"
    std::string pv;
};

std::vector<Info> Infos(const std::vector<std::string>& lines) {
    static const std::regex re(
        R"(^info depth ([0-9]+) .*score (cp|mate) -?[0-9]+( (lowerbound|upperbound))? .* pv (.*)$)");
    std::vector<Info> out;
    for (const std::string& l : lines) {
        std::smatch m;
        if (std::regex_match(l, m, re)) out.push_back(Info{std::stoi(m[1].str()), m[4].str(), m[5].str()});
    }
    return out;
}

// Middlegames whose scores move from depth to depth, searched deep enough to fail somewhere.
constexpr const char* positions[] = {
    "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3",
    "r1bq1rk1/pp2bppp/2n1pn2/2pp4/3P4/2PBPN2/PP1N1PPP/R1BQ1RK1 w - - 0 8",
    "r2q1rk1/pb1nbppp/1p2pn2/2pp4/3P4/1PNBPN2/PB3PPP/R2Q1RK1 w - - 0 11",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
};

class UciEngine : public kh_test::EnginePipe {
public:
    UciEngine() : EnginePipe("bounds") {
        Send("uci");
        Until("uciok");
        Send("setoption name OwnBook value false");
    }
};

// Each bound line lies inside its depth: after the last exact line of the depth before and
// before the exact line of its own depth, which every depth has; it names a line to show, and
// the move played still opens the last line shown.
TEST(UciBounds, AspirationFailuresAreReportedAsBounds) {
    UciEngine e;
    int bounds = 0;
    for (const char* fen : positions) {
        SCOPED_TRACE(fen);
        e.Send("ucinewgame");
        e.Send(std::string("position fen ") + fen);
        e.Send("go depth 14");
        const auto lines = e.Until("bestmove", 60000);
        const auto infos = Infos(lines);
        ASSERT_FALSE(infos.empty());
        int exact_depth = 0;  // the deepest exact line so far
        for (const Info& i : infos) {
            if (i.bound.empty()) {
                EXPECT_EQ(i.depth, exact_depth + 1) << "a depth with no exact line";
                exact_depth = i.depth;
                continue;
            }
            ++bounds;
            EXPECT_EQ(i.depth, exact_depth + 1) << i.bound << " outside its depth";
            EXPECT_FALSE(i.pv.empty());
        }
        EXPECT_EQ(exact_depth, 14);
        EXPECT_TRUE(infos.back().bound.empty());
        const std::string& pv = infos.back().pv;
        EXPECT_EQ(lines.back().rfind("bestmove " + pv.substr(0, pv.find(' ')), 0), 0u) << lines.back();
    }
    EXPECT_GT(bounds, 0) << "no search of these positions left its window";
}

// Several ranked lines show exact lines only; so do xboard's thinking lines, one per depth.
TEST(UciBounds, RankedLinesAndXboardShowNoBounds) {
    UciEngine e;
    e.Send("setoption name MultiPV value 2");
    for (const char* fen : positions) {
        e.Send(std::string("position fen ") + fen);
        e.Send("go depth 12");
        for (const auto& l : e.Until("bestmove", 60000)) EXPECT_EQ(l.find("bound"), std::string::npos) << l;
    }

    kh_test::EnginePipe x("bounds-xboard", {{"kestrelhaven_5_00.ini", "#SEARCH_MODE strong\n"}});
    x.Send("xboard");
    x.Send("protover 2");
    x.Until("feature done=1");
    for (const char* fen : positions) {
        SCOPED_TRACE(fen);
        x.Send("force");
        x.Send(std::string("setboard ") + fen);
        x.Send("post");
        x.Send("sd 14");
        x.Send("go");
        std::map<int, int> per_depth;
        static const std::regex thinking(R"(^([0-9]+) -?[0-9]+ [0-9]+ [0-9]+ .*)");
        for (const auto& l : x.Until("move ", 60000)) {
            std::smatch m;
            if (std::regex_match(l, m, thinking)) ++per_depth[std::stoi(m[1].str())];
        }
        EXPECT_EQ(per_depth.size(), 14u);
        for (const auto& [depth, count] : per_depth) EXPECT_EQ(count, 1) << "depth " << depth;
    }
    x.Send("quit");
}

}  // namespace
