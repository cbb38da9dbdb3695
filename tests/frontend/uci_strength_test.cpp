// Play at a chosen strength through the real binary: UCI_LimitStrength with UCI_Elo under UCI
// and STRENGTH_ELO in the ini under xboard. A lower rating searches less, a weaker move is
// chosen only among lines close to the best (a mate, a free queen or the one escape from mate
// is always played), the move played opens the last line shown, the same games give the same
// moves, and without the limit UCI_Elo changes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/engine_pipe.h"

namespace {

class UciEngine : public kh_test::EnginePipe {
public:
    UciEngine() : EnginePipe("strength") {
        Send("uci");
        Until("uciok");
        Send("setoption name OwnBook value false");
    }
    void Limit(int elo) {
        Send("setoption name UCI_LimitStrength value true");
        Send("setoption name UCI_Elo value " + std::to_string(elo));
    }
    // bestmove's move, and the last info line before it.
    std::string Go(const std::string& fen, const std::string& go, std::string* last_info = nullptr) {
        Send("position fen " + fen);
        Send("go " + go);
        const auto lines = Until("bestmove", 30000);
        for (const auto& l : lines)
            if (last_info && l.rfind("info depth", 0) == 0) *last_info = l;
        std::smatch m;
        static const std::regex re(R"(^bestmove (\S+))");
        return std::regex_search(lines.back(), m, re) ? m[1].str() : "<" + lines.back() + ">";
    }
};

long long Nodes(const std::string& info) {
    std::smatch m;
    return std::regex_search(info, m, std::regex(R"( nodes ([0-9]+))")) ? std::stoll(m[1].str()) : -1;
}

std::string FirstPvMove(const std::string& info) {
    std::smatch m;
    return std::regex_search(info, m, std::regex(R"( pv (\S+))")) ? m[1].str() : "";
}

constexpr const char* CLOCK = "wtime 60000 btime 60000 winc 1000 binc 1000";

// Quiet middlegames, where several moves are about as good.
constexpr const char* quiet[] = {
    "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3",
    "r1bq1rk1/pp2bppp/2n1pn2/2pp4/3P4/2PBPN2/PP1N1PPP/R1BQ1RK1 w - - 0 8",
    "r2q1rk1/pb1nbppp/1p2pn2/2pp4/3P4/1PNBPN2/PB3PPP/R2Q1RK1 w - - 0 11",
    "rnbqkb1r/pp2pppp/3p1n2/8/3NP3/8/PPP2PPP/RNBQKB1R w KQkq - 1 5",
    "r1bqk2r/ppp2ppp/2np1n2/2b1p3/2B1P3/2PP1N2/PP3PPP/RNBQK2R w KQkq - 0 6",
    "rn1qkbnr/pp2pppp/2p5/5b2/3PN3/8/PPP2PPP/R1BQKBNR w KQkq - 1 5",
};

// Every rating plays a good move where the others lose: a mate, a queen for nothing, taking
// back a piece (either way).
TEST(UciStrength, GoodMovesAreAlwaysPlayed) {
    struct Case {
        const char* fen;
        std::vector<std::string> good;
    };
    const Case cases[] = {
        {"6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1", {"a1a8"}},                                    // mate in one
        {"rnb1kbnr/pppp1ppp/8/4p1q1/3PP3/8/PPP2PPP/RNBQKBNR w KQkq - 1 3", {"c1g5"}},          // the queen hangs
        {"rnbqkb1r/pppp1ppp/5B2/4p3/4P3/8/PPPP1PPP/RN1QKBNR b KQkq - 0 3", {"d8f6", "g7f6"}},  // a knight taken
    };
    for (const int elo : {1320, 1500, 1800, 2200}) {
        UciEngine e;
        e.Limit(elo);
        for (int game = 0; game < 3; ++game) {
            e.Send("ucinewgame");
            for (const Case& c : cases) {
                SCOPED_TRACE("UCI_Elo " + std::to_string(elo) + ", game " + std::to_string(game) + ": " + c.fen);
                const std::string move = e.Go(c.fen, CLOCK);
                EXPECT_NE(std::find(c.good.begin(), c.good.end(), move), c.good.end()) << move;
            }
        }
    }
}

// A low rating spends a small fraction of what full strength spends on the same clock; the
// move played opens the last line shown, also when it is not the best line's; without
// UCI_LimitStrength the rating changes nothing.
TEST(UciStrength, LowerRatingsSearchLessAndShowTheLinePlayed) {
    UciEngine limited, full, unlimited;
    limited.Limit(1320);
    unlimited.Send("setoption name UCI_Elo value 1320");  // the limit is off
    for (const char* fen : quiet) {
        SCOPED_TRACE(fen);
        std::string low, high, off;
        const std::string move = limited.Go(fen, CLOCK, &low);
        full.Go(fen, "depth 9", &high);
        unlimited.Go(fen, "depth 9", &off);
        EXPECT_EQ(move, FirstPvMove(low)) << low;
        EXPECT_LT(Nodes(low) * 10, Nodes(high)) << low << "\n" << high;
        EXPECT_EQ(Nodes(off), Nodes(high)) << off << "\n" << high;
    }
}

// The same games give the same moves: the choice among close lines depends on the position and
// the game's number, not on the run.
TEST(UciStrength, TheSameGamesGiveTheSameMoves) {
    std::vector<std::string> runs[2];
    for (auto& moves : runs) {
        UciEngine e;
        e.Limit(1400);
        for (int game = 0; game < 3; ++game) {
            e.Send("ucinewgame");
            for (const char* fen : quiet) moves.push_back(e.Go(fen, "nodes 100000"));
        }
    }
    EXPECT_EQ(runs[0], runs[1]);
}

// Under xboard the ini's STRENGTH_ELO limits the strong searcher: its thinking lines stay far
// below what the same search spends at full strength.
TEST(UciStrength, IniKeyLimitsTheStrongSearcherUnderXboard) {
    auto last_nodes = [](const std::string& ini) {
        kh_test::EnginePipe x("strength-xboard", {{"kestrelhaven_5_00.ini", ini}});
        x.Send("xboard");
        x.Send("protover 2");
        x.Until("feature done=1");
        x.Send("force");
        x.Send(std::string("setboard ") + quiet[1]);
        x.Send("post");
        x.Send("st 2");
        x.Send("go");
        long long nodes = -1;
        static const std::regex thinking(R"(^[0-9]+ -?[0-9]+ [0-9]+ ([0-9]+) .*)");
        for (const auto& l : x.Until("move ", 20000)) {
            std::smatch m;
            if (std::regex_match(l, m, thinking)) nodes = std::stoll(m[1].str());
        }
        x.Send("quit");
        return nodes;
    };
    const long long limited = last_nodes("#SEARCH_MODE strong\n#STRENGTH_ELO 1320\n");
    const long long full = last_nodes("#SEARCH_MODE strong\n");
    EXPECT_GT(limited, 0);
    EXPECT_LT(limited * 10, full);
}

}  // namespace
