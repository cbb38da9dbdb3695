// Play at a chosen strength through the real binary: UCI_LimitStrength with UCI_Elo under UCI
// and STRENGTH_ELO in the ini under xboard. A lower rating searches less, a weaker move is
// chosen only among lines close to the best (a mate, a free queen or the one escape from mate
// is always played), the move played opens the last line shown, the same games give the same
// moves, and without the limit UCI_Elo changes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/support/engine_pipe.h"

namespace {

class UciEngine : public kh_test::EnginePipe {
public:
    UciEngine() : EnginePipe("strength") {
        Send("uci");
        Until("uciok");
    }
    void Limit(int elo) {
        Send("setoption name UCI_LimitStrength value true");
        Send("setoption name UCI_Elo value " + std::to_string(elo));
    }
    // bestmove's move, and the last info line before it (or all of them).
    std::string Go(const std::string& fen, const std::string& go, std::string* last_info = nullptr,
                   std::vector<std::string>* infos = nullptr) {
        Send("position fen " + fen);
        Send("go " + go);
        const auto lines = Until("bestmove", 30000);
        for (const auto& l : lines) {
            if (l.rfind("info depth", 0) != 0) continue;
            if (last_info) *last_info = l;
            if (infos) infos->push_back(l);
        }
        std::smatch m;
        static const std::regex re(R"(^bestmove (\S+))");
        return std::regex_search(lines.back(), m, re) ? m[1].str() : "<" + lines.back() + ">";
    }
};

long long Nodes(const std::string& info) {
    std::smatch m;
    return std::regex_search(info, m, std::regex(R"( nodes ([0-9]+))")) ? std::stoll(m[1].str()) : -1;
}

int Field(const std::string& info, const char* name) {
    std::smatch m;
    return std::regex_search(info, m, std::regex(std::string(" ") + name + " (-?[0-9]+)")) ? std::stoi(m[1].str()) : -1;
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

// A weaker move played is the last line, so that the move played leads it, flagged as a lower
// bound (the best line is better), with its own rank among several lines: the rank's line of
// the same depth begins with the same move, and the best line stands as it was.
TEST(UciStrength, AWeakerMovePlayedIsALowerBoundOfItsOwnRank) {
    int weaker = 0;
    for (const int multipv : {1, 3}) {
        UciEngine e;
        e.Limit(1320);
        e.Send("setoption name MultiPV value " + std::to_string(multipv));
        for (int game = 0; game < 3; ++game) {
            e.Send("ucinewgame");
            for (const char* fen : quiet) {
                SCOPED_TRACE("MultiPV " + std::to_string(multipv) + ", game " + std::to_string(game) + ": " + fen);
                std::vector<std::string> infos;
                const std::string move = e.Go(fen, CLOCK, nullptr, &infos);
                ASSERT_FALSE(infos.empty());
                const std::string& last = infos.back();
                const bool bound = last.find(" lowerbound ") != std::string::npos;
                // Among several lines the best is the first of its depth, the last the lowest.
                if (multipv == 1 || bound) {
                    EXPECT_EQ(FirstPvMove(last), move) << last;
                }
                // The best line of the last depth, or of the rank the last line gives.
                const int depth = Field(last, "depth"), rank = Field(last, "multipv");
                std::string best, same_rank;
                for (std::size_t i = 0; i + (bound ? 1 : 0) < infos.size(); ++i) {
                    if (Field(infos[i], "depth") != depth || infos[i].find("bound") != std::string::npos) continue;
                    if (Field(infos[i], "multipv") <= 1) best = infos[i];
                    if (Field(infos[i], "multipv") == rank) same_rank = infos[i];
                }
                if (!bound) {
                    EXPECT_EQ(FirstPvMove(best), move) << best;
                    continue;
                }
                ++weaker;
                ASSERT_FALSE(best.empty()) << last;
                EXPECT_NE(FirstPvMove(best), move) << best << "\n" << last;
                EXPECT_GE(Field(best, "cp"), Field(last, "cp")) << best << "\n" << last;
                if (multipv > 1) {
                    EXPECT_GT(rank, 1) << last;
                    EXPECT_LE(rank, 4) << last;
                    if (rank <= multipv) {
                        EXPECT_EQ(FirstPvMove(same_rank), move) << same_rank << "\n" << last;
                    }
                } else {
                    EXPECT_EQ(rank, -1) << last;
                }
            }
        }
    }
    EXPECT_GT(weaker, 0) << "no weaker move was played: nothing was checked";
}

// Analysis is at full strength whatever the limit: go infinite deepens and shows as many
// different lines as MultiPV asks for, and under UCI_AnalyseMode a search with limits spends
// what the unlimited search spends. A game's search stays limited.
TEST(UciStrength, AnalysisSearchesAtFullStrength) {
    UciEngine limited, full;
    limited.Limit(1500);
    limited.Send("setoption name MultiPV value 3");
    limited.Send(std::string("position fen ") + quiet[1]);
    limited.Send("go infinite");
    std::vector<std::string> lines;
    static const std::regex deep(R"(^info depth (1[0-9]|[89]) .* multipv 3 .*)");
    for (std::string line; lines.size() < 100000 && limited.Line(line, 30000);) {
        lines.push_back(line);
        if (std::regex_match(line, deep)) break;
    }
    limited.Send("stop");
    limited.Until("bestmove");
    ASSERT_TRUE(!lines.empty() && std::regex_match(lines.back(), deep)) << (lines.empty() ? "" : lines.back());
    std::map<int, std::set<std::string>> firsts;  // the first moves of each depth's lines
    std::map<int, int> count;
    for (const auto& l : lines) {
        if (l.rfind("info depth", 0) != 0 || l.find("bound") != std::string::npos) continue;
        firsts[Field(l, "depth")].insert(FirstPvMove(l));
        ++count[Field(l, "depth")];
    }
    for (const auto& [depth, moves] : firsts) EXPECT_EQ(int(moves.size()), count[depth]) << "depth " << depth;

    limited.Send("setoption name MultiPV value 1");
    for (const char* fen : quiet) {
        SCOPED_TRACE(fen);
        std::string analysed, game, unlimited;
        limited.Send("ucinewgame");
        limited.Send("setoption name UCI_AnalyseMode value true");
        limited.Go(fen, "depth 8", &analysed);
        limited.Send("ucinewgame");
        limited.Send("setoption name UCI_AnalyseMode value false");
        limited.Go(fen, "depth 8", &game);
        full.Send("ucinewgame");
        full.Go(fen, "depth 8", &unlimited);
        EXPECT_EQ(Nodes(analysed), Nodes(unlimited)) << analysed << "\n" << unlimited;
        EXPECT_LT(Nodes(game), Nodes(unlimited)) << game << "\n" << unlimited;
    }
}

// Skill Level limits as UCI_Elo does, its steps spread evenly over UCI_Elo's range: the same
// searches as the rating it stands for, move for move and node for node; at its top, and under
// UCI_LimitStrength (whose UCI_Elo decides), it changes nothing.
TEST(UciStrength, SkillLevelStandsForARating) {
    struct Case {
        int skill;
        int elo;              // 0: full strength
        bool limit_strength;  // UCI_LimitStrength on, at elo
    };
    const Case cases[] = {{0, 1320, false}, {10, 2085, false}, {20, 0, false}, {3, 1400, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("Skill Level " + std::to_string(c.skill));
        UciEngine skill, elo;
        skill.Send("setoption name Skill Level value " + std::to_string(c.skill));
        if (c.limit_strength) {
            skill.Send("setoption name UCI_LimitStrength value true");
            skill.Send("setoption name UCI_Elo value " + std::to_string(c.elo));
        }
        if (c.elo) elo.Limit(c.elo);
        for (int game = 0; game < 2; ++game) {
            skill.Send("ucinewgame");
            elo.Send("ucinewgame");
            for (const char* fen : quiet) {
                SCOPED_TRACE(fen);
                std::string a, b;
                const std::string go = c.elo ? CLOCK : "depth 7";
                EXPECT_EQ(skill.Go(fen, go, &a), elo.Go(fen, go, &b));
                EXPECT_EQ(Nodes(a), Nodes(b)) << a << "\n" << b;
            }
        }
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
