// UCI_ShowWDL through the real binary: off by default; on, every info line gives the chances as
// "wdl W D L" per mille after its score, summing to 1000 and leaning the way the score does,
// certain for mates and for a side to move that is mated or stalemated, under both searchers.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "tests/support/engine_pipe.h"

namespace {

class UciEngine : public kh_test::EnginePipe {
public:
    UciEngine() : EnginePipe("wdl") {
        Send("uci");
        Until("uciok");
        Send("setoption name OwnBook value false");
    }
    std::vector<std::string> Search(const std::string& fen, const std::string& go) {
        Send("position fen " + fen);
        Send("go " + go);
        std::vector<std::string> infos;
        for (const auto& l : Until("bestmove", 30000))
            if (l.rfind("info depth", 0) == 0) infos.push_back(l);
        return infos;
    }
};

struct Case {
    const char* fen;
    const char* go;
};
const Case cases[] = {
    {"r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3", "depth 6"},  // level
    {"rnb1kbnr/pppp1ppp/8/4p1q1/3PP3/8/PPP2PPP/RNBQKBNR w KQkq - 1 3", "depth 6"},    // a queen up soon
    {"rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNB1KBNR w KQkq - 0 2", "depth 6"},      // a queen down
    {"8/8/8/4k3/8/8/4P3/4K3 w - - 0 1", "depth 10"},                                  // a pawn ending
    {"6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1", "depth 4"},                              // mate in one
    {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", "depth 3"},                                    // stalemated
    {"R5k1/5ppp/8/8/8/8/5PPP/6K1 b - - 0 1", "depth 3"},                              // mated
};

TEST(UciWdl, ChancesFollowEveryScore) {
    static const std::regex re(
        R"(score (cp|mate) (-?[0-9]+) wdl ([0-9]+) ([0-9]+) ([0-9]+)( (lower|upper)bound)?( |$))");
    for (const char* mode : {"strong", "classic"}) {
        UciEngine e;
        e.Send(std::string("setoption name SearchMode value ") + mode);
        e.Send("setoption name UCI_ShowWDL value true");
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(mode) + ": " + c.fen);
            const auto infos = e.Search(c.fen, c.go);
            ASSERT_FALSE(infos.empty());
            for (const auto& l : infos) {
                std::smatch m;
                ASSERT_TRUE(std::regex_search(l, m, re)) << l;
                const int score = std::stoi(m[2].str());
                const int w = std::stoi(m[3].str()), d = std::stoi(m[4].str()), loss = std::stoi(m[5].str());
                EXPECT_EQ(w + d + loss, 1000) << l;
                if (m[1].str() == "mate") {
                    EXPECT_EQ(score > 0 ? w : loss, 1000) << l;
                } else if (score > 0) {
                    EXPECT_GT(w, loss) << l;
                } else if (score < 0) {
                    EXPECT_LT(w, loss) << l;
                } else {
                    EXPECT_EQ(w, loss) << l;
                }
            }
        }
        // No move: mated loses, stalemated draws, for certain.
        EXPECT_NE(e.Search(cases[5].fen, "depth 3").back().find("wdl 0 1000 0"), std::string::npos);
        EXPECT_NE(e.Search(cases[6].fen, "depth 3").back().find("wdl 0 0 1000"), std::string::npos);
    }
}

TEST(UciWdl, OffByDefault) {
    UciEngine e;
    for (const Case& c : cases)
        for (const auto& l : e.Search(c.fen, c.go)) EXPECT_EQ(l.find(" wdl "), std::string::npos) << l;
}

}  // namespace
