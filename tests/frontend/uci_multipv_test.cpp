// MultiPV through the real binary: at every depth the strong searcher shows as many distinct
// lines as asked (or as there are moves to choose from), numbered best first with scores that
// never rise, and the move played opens the best line; searchmoves limits the lines too, and a
// single line reads as it always did. Long searches name the root move they are on.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/support/engine_pipe.h"

namespace {

struct Line {
    int depth;
    int rank;
    int score;  // centipawns, mates far beyond any of them
    std::string first_move;
};

constexpr int MATE_ORDER = 1000000;

// The info lines with a rank, in the order they came.
std::vector<Line> RankedLines(const std::vector<std::string>& lines) {
    static const std::regex re(
        R"(^info depth ([0-9]+) seldepth [0-9]+ multipv ([0-9]+) score (cp|mate) (-?[0-9]+) .* pv (\S+))");
    std::vector<Line> out;
    for (const std::string& l : lines) {
        std::smatch m;
        if (!std::regex_search(l, m, re)) continue;
        const int n = std::stoi(m[4].str());
        // A mate in fewer moves is better; being mated sooner is worse.
        const int score = m[3].str() == "cp" ? n : n > 0 ? MATE_ORDER - n : -MATE_ORDER - n;
        out.push_back(Line{std::stoi(m[1].str()), std::stoi(m[2].str()), score, m[5].str()});
    }
    return out;
}

std::string BestMove(const std::string& line) {
    std::smatch m;
    static const std::regex re(R"(^bestmove (\S+))");
    return std::regex_search(line, m, re) ? m[1].str() : "<" + line + ">";
}

class UciEngine : public kh_test::EnginePipe {
public:
    UciEngine() : EnginePipe("multipv") {
        Send("uci");
        Until("uciok");
        Send("setoption name OwnBook value false");
    }
};

// Fixed depths: every depth has exactly the expected number of lines, ranked 1.. in order,
// with distinct first moves from the allowed set and falling scores; bestmove opens line 1 of
// the last depth.
TEST(UciMultiPv, EveryDepthShowsTheBestLinesInOrder) {
    const char* kiwipete = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
    const char* rook_ending = "8/8/8/8/8/5k2/8/4K2R w K - 0 1";  // 13 legal moves, castling among them
    const char* mate_in_one = "6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1";
    const std::vector<std::string> rook_moves = {"e1d1", "e1d2", "e1f1", "e1g1", "h1f1", "h1g1", "h1h2",
                                                 "h1h3", "h1h4", "h1h5", "h1h6", "h1h7", "h1h8"};
    struct Case {
        const char* fen;
        int multipv, threads;
        const char* go;
        std::size_t lines;                 // per depth
        std::vector<std::string> allowed;  // the first moves the lines may have; empty: any
    };
    const Case cases[] = {
        {kiwipete, 3, 1, "depth 7", 3, {}},
        {kiwipete, 3, 2, "depth 7", 3, {}},
        {rook_ending, 256, 1, "depth 4", 13, rook_moves},
        {rook_ending, 14, 1, "depth 4", 13, rook_moves},
        {mate_in_one, 4, 1, "depth 5", 4, {}},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
         3,
         1,
         "depth 6 searchmoves a2a3 g1f3 b1c3 h2h4",
         3,
         {"a2a3", "g1f3", "b1c3", "h2h4"}},
        {kiwipete, 5, 1, "searchmoves e2a6 d5e6 depth 6", 2, {"e2a6", "d5e6"}},
        {kiwipete, 2, 1, "depth 5 searchmoves a2a4", 1, {"a2a4"}},
    };
    UciEngine e;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fen) + " MultiPV " + std::to_string(c.multipv) + " go " + c.go);
        e.Send("setoption name MultiPV value " + std::to_string(c.multipv));
        e.Send("setoption name Threads value " + std::to_string(c.threads));
        e.Send("ucinewgame");
        e.Send(std::string("position fen ") + c.fen);
        e.Send(std::string("go ") + c.go);
        const auto output = e.Until("bestmove", 60000);
        const auto lines = RankedLines(output);
        std::map<int, std::vector<Line>> by_depth;
        for (const Line& l : lines) by_depth[l.depth].push_back(l);
        ASSERT_FALSE(by_depth.empty());
        int expected_depth = 1;
        for (const auto& [depth, ranked] : by_depth) {
            SCOPED_TRACE("depth " + std::to_string(depth));
            EXPECT_EQ(depth, expected_depth++);
            ASSERT_EQ(ranked.size(), c.lines);
            std::set<std::string> firsts;
            for (std::size_t i = 0; i < ranked.size(); ++i) {
                EXPECT_EQ(ranked[i].rank, int(i) + 1);
                if (i > 0) {
                    EXPECT_LE(ranked[i].score, ranked[i - 1].score);
                }
                firsts.insert(ranked[i].first_move);
                if (!c.allowed.empty()) {
                    EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), ranked[i].first_move), c.allowed.end())
                        << ranked[i].first_move;
                }
            }
            EXPECT_EQ(firsts.size(), ranked.size());
            if (c.allowed.size() == c.lines) {
                EXPECT_EQ(firsts, std::set<std::string>(c.allowed.begin(), c.allowed.end()));
            }
        }
        EXPECT_EQ(BestMove(output.back()), by_depth.rbegin()->second.front().first_move);
    }
}

// Searches that stop on their own limits: the move played opens the last best line shown, even
// when the stop came among the later lines of a depth.
TEST(UciMultiPv, StoppedSearchesPlayTheLastBestLine) {
    const char* const searches[] = {"movetime 300", "nodes 30000", "nodes 100000", "wtime 3000 btime 3000"};
    UciEngine e;
    e.Send("setoption name MultiPV value 4");
    for (const char* go : searches) {
        SCOPED_TRACE(go);
        e.Send("ucinewgame");
        e.Send("position fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
        e.Send(std::string("go ") + go);
        const auto output = e.Until("bestmove", 20000);
        const auto lines = RankedLines(output);
        const auto best = std::find_if(lines.rbegin(), lines.rend(), [](const Line& l) { return l.rank == 1; });
        ASSERT_NE(best, lines.rend());
        EXPECT_EQ(BestMove(output.back()), best->first_move);
    }
}

// MultiPV 1, its default, shows no rank, so the lines read as they did before the option; the
// option lists its range.
TEST(UciMultiPv, OneLineShowsNoRank) {
    kh_test::EnginePipe e("multipv");
    e.Send("uci");
    const auto handshake = e.Until("uciok");
    EXPECT_NE(std::find(handshake.begin(), handshake.end(), "option name MultiPV type spin default 1 min 1 max 256"),
              handshake.end());
    e.Send("setoption name OwnBook value false");
    e.Send("setoption name MultiPV value 3");
    e.Send("setoption name MultiPV value 1");
    e.Send("position startpos");
    e.Send("go depth 5");
    const auto output = e.Until("bestmove");
    int infos = 0;
    for (const std::string& l : output) {
        if (l.rfind("info depth", 0) != 0) continue;
        EXPECT_EQ(l.find("multipv"), std::string::npos) << l;
        // A score outside the aspiration window prints a bound line before the iteration's own.
        if (l.find("bound ") == std::string::npos) ++infos;
    }
    EXPECT_EQ(infos, 5);
    e.Send("setoption name MultiPV value 0");
    EXPECT_EQ(e.Last("info string"), "info string MultiPV not set: the value must lie between 1 and 256");
}

// A search past its first second names the root move it is on and its number among the root's
// moves: only moves it may choose, numbered within their count, the earlier lines of a depth
// counted first; a quick search names none.
TEST(UciMultiPv, LongSearchesNameTheRootMoveTheyAreOn) {
    struct Case {
        int multipv;
        const char* go;
        std::set<std::string> allowed;  // empty: any
        int most;                       // the highest number a move may have
        bool named;                     // some root move is named
    };
    const Case cases[] = {
        {1, "movetime 2500 searchmoves e2a6 d5e6 a2a3", {"e2a6", "d5e6", "a2a3"}, 3, true},
        {3, "movetime 1600", {}, 48, true},
        {1, "depth 5", {}, 48, false},
    };
    static const std::regex re(R"(^info currmove ([a-h][1-8][a-h][1-8][nbrq]?) currmovenumber ([0-9]+)$)");
    UciEngine e;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.go);
        e.Send("setoption name MultiPV value " + std::to_string(c.multipv));
        e.Send("position fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
        e.Send(std::string("go ") + c.go);
        int named = 0;
        for (const std::string& l : e.Until("bestmove", 20000)) {
            if (l.rfind("info currmove", 0) != 0) continue;
            ++named;
            std::smatch m;
            ASSERT_TRUE(std::regex_match(l, m, re)) << l;
            if (!c.allowed.empty()) {
                EXPECT_TRUE(c.allowed.count(m[1].str())) << l;
            }
            EXPECT_GE(std::stoi(m[2].str()), 1) << l;
            EXPECT_LE(std::stoi(m[2].str()), c.most) << l;
        }
        EXPECT_EQ(named > 0, c.named) << named;
    }
}

}  // namespace
