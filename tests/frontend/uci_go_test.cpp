// go's words as limits: the mover's clock by the side to move, counts that cannot be zero, the
// cap on small numbers, searchmoves wherever it stands, and go without a limit searching until
// stop.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "frontend/fen.h"
#include "frontend/uci_go.h"
#include "tests/support/engine_fixture.h"

namespace kh_test {
namespace {

class UciGo : public EngineTest {
protected:
    static std::vector<std::string> Words(const std::string& text) {
        std::vector<std::string> w;
        std::istringstream in(text);
        for (std::string s; in >> s;) w.push_back(s);
        return w;
    }
    static GoLimits Parse(const std::string& text) {
        ::testing::internal::CaptureStdout();
        const GoLimits l = ParseGo(Words(text));
        ::testing::internal::GetCapturedStdout();
        return l;
    }
};

TEST_F(UciGo, WordsBecomeLimits) {
    struct Case {
        const char* fen;
        const char* go;
        std::int64_t time_left, increment, move_time;
        int moves_to_go, depth;
        std::uint64_t nodes;
        bool infinite;
    } cases[] = {
        {START_FEN, "wtime 1000 btime 2000 winc 10 binc 20", 1000, 10, -1, 0, 0, 0, false},
        {"4k3/8/8/8/8/8/8/4K3 b - - 0 1", "wtime 1000 btime 2000 winc 10 binc 20", 2000, 20, -1, 0, 0, 0, false},
        {START_FEN, "wtime -50 winc 0", 0, 0, -1, 0, 0, 0, false},  // a fallen flag reads as no time
        {START_FEN, "movestogo 30 wtime 60000", 60000, 0, -1, 30, 0, 0, false},
        {START_FEN, "movestogo 5000 wtime 60000", 60000, 0, -1, 1000, 0, 0, false},
        {START_FEN, "movetime 500", -1, 0, 500, 0, 0, 0, false},
        {START_FEN, "depth 7", -1, 0, -1, 0, 7, 0, false},
        {START_FEN, "depth 0", -1, 0, -1, 0, 1, 0, false},
        {START_FEN, "depth -3", -1, 0, -1, 0, 1, 0, false},
        {START_FEN, "depth 5000", -1, 0, -1, 0, 1000, 0, false},
        {START_FEN, "nodes 0", -1, 0, -1, 0, 0, 1, false},
        {START_FEN, "nodes 123456789", -1, 0, -1, 0, 0, 123456789, false},
        {START_FEN, "mate 3", -1, 0, -1, 0, 5, 0, false},  // a mate in 3 lies within 5 plies
        {START_FEN, "", -1, 0, -1, 0, 0, 0, true},
        {START_FEN, "infinite", -1, 0, -1, 0, 0, 0, true},
        {START_FEN, "winc 100", -1, 100, -1, 0, 0, 0, true},  // an increment alone is no limit
        {START_FEN, "depth", -1, 0, -1, 0, 0, 0, true},       // a word without its number
        {START_FEN, "sometime depth 4", -1, 0, -1, 0, 4, 0, false},
    };
    for (const Case& c : cases) {
        LoadFenText(c.fen);
        const GoLimits l = Parse(c.go);
        const std::string where = std::string("go ") + c.go + " (" + c.fen + ")";
        EXPECT_EQ(l.time_left_ms, c.time_left) << where;
        EXPECT_EQ(l.increment_ms, c.increment) << where;
        EXPECT_EQ(l.move_time_ms, c.move_time) << where;
        EXPECT_EQ(l.moves_to_go, c.moves_to_go) << where;
        EXPECT_EQ(l.depth, c.depth) << where;
        EXPECT_EQ(l.nodes, c.nodes) << where;
        EXPECT_EQ(l.infinite, c.infinite) << where;
        EXPECT_TRUE(l.search_moves.empty()) << where;
    }
}

TEST_F(UciGo, SearchMovesEndAtTheNextWordOfGo) {
    struct Case {
        const char* go;
        std::size_t moves;
        int depth;
    } cases[] = {
        {"searchmoves e2e4 d2d4 depth 2", 2, 2},
        {"depth 3 searchmoves g1f3", 1, 3},
        {"searchmoves e2e5 e2e4 depth 4", 1, 4},  // not a legal move: left out
        {"searchmoves e7e5 depth 4", 0, 4},       // no legal move: every move is searched
    };
    for (const Case& c : cases) {
        LoadFenText(START_FEN);
        const GoLimits l = Parse(c.go);
        EXPECT_EQ(l.search_moves.size(), c.moves) << c.go;
        EXPECT_EQ(l.depth, c.depth) << c.go;
    }
}

}  // namespace
}  // namespace kh_test
