// UCI sessions with the real engine binary over pipes: the handshake, positions reached by
// moves of every kind, searches with each kind of limit, the commands that must work while the
// engine thinks, options, and lines the engine must survive. Every read has a deadline, so a
// hung engine fails the test instead of stalling it; the deadlines are generous, since they
// only have to tell "answers" from "does not answer".
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "search/strong/search_params.h"
#include "tests/support/engine_pipe.h"
#include "tests/support/process_limits.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

using kh_test::MsSince;
using kh_test::SANITIZED;

// The engine under UCI, its handshake done.
class UciEngine : public kh_test::EnginePipe {
public:
    UciEngine() : EnginePipe("uci") {
        Send("uci");
        handshake_ = Until("uciok");
    }

    const std::vector<std::string>& Handshake() const { return handshake_; }

    // The engine's view of the position.
    std::string Fen() {
        Send("d");
        const std::string line = Last("info string fen ");
        Until("info string key ");
        return line.substr(std::string("info string fen ").size());
    }

private:
    std::vector<std::string> handshake_;
};

std::vector<std::string> InfoLines(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const auto& l : lines)
        if (l.rfind("info depth", 0) == 0) out.push_back(l);
    return out;
}

// The best move of "bestmove M [ponder P]".
std::string BestMove(const std::string& line) {
    std::smatch m;
    static const std::regex re(R"(^bestmove (\S+)( ponder \S+)?$)");
    return std::regex_match(line, m, re) ? m[1].str() : "<" + line + ">";
}

TEST(UciSession, HandshakeNamesTheEngineAndListsItsOptions) {
    UciEngine e;
    const auto& h = e.Handshake();
    // What the engine printed before the word uci stays; the interface's part starts on a line
    // of its own with the engine's name.
    std::size_t first = 0;
    while (first < h.size() && h[first].rfind("id name", 0) != 0) ++first;
    ASSERT_LT(first, h.size());
    std::vector<std::string> expected = {
        "id name Kestrelhaven 5.04 RT",
        "id author the Kestrelhaven developers",
        "option name Hash type spin default 4 min 1 max 32768",
        "option name Clear Hash type button",
        "option name OwnBook type check default false",
        "option name BookFile type string default iccf10k.khv",
        "option name BestBookMove type check default false",
        "option name Move Overhead type spin default 30 min 0 max 5000",
        "option name Ponder type check default false",
        "option name SearchMode type combo default strong var strong var classic",
        "option name MultiPV type spin default 1 min 1 max 256",
        "option name Threads type spin default 1 min 1 max " +
            std::to_string(std::max(1u, std::thread::hardware_concurrency())),
        "option name UCI_Chess960 type check default false",
        "option name UCI_LimitStrength type check default false",
        "option name UCI_Elo type spin default 2850 min 1320 max 2850",
        "option name Skill Level type spin default 20 min 0 max 20",
        "option name UCI_AnalyseMode type check default false",
        "option name UCI_ShowWDL type check default false",
        "option name UseNetwork type check default true",
        "option name NetworkShare type spin default 100 min 0 max 100",
        "option name EvalFile type string default <built-in>",
        "option name SyzygyPath type string default <empty>",
        "option name SyzygyProbeDepth type spin default 1 min 1 max 100",
        "option name Syzygy50MoveRule type check default true",
        "option name SyzygyProbeLimit type spin default 7 min 0 max 7",
        "uciok",
    };
#ifdef KH_TUNING
    // A tuning build lists the strong search's constants after the options of every build.
#define TUNABLE_OPTION(name, value, min, max, step) \
    "option name " #name " type spin default " #value " min " #min " max " #max,
    expected.insert(expected.end() - 1, {STRONG_SEARCH_PARAMS(TUNABLE_OPTION)});
#undef TUNABLE_OPTION
#endif
    EXPECT_EQ(std::vector<std::string>(h.begin() + long(first), h.end()), expected);
    e.Send("isready");
    EXPECT_EQ(e.Last("readyok"), "readyok");
}

// Positions reached by castling on both wings, en passant for both sides and promotions to
// each piece, checked by the engine's FEN and by leaf counts that Stockfish 15.1's go perft
// gives for the same position lines.
TEST(UciSession, PositionsWithEveryKindOfMove) {
    struct Case {
        const char* position;
        const char* fen;
        unsigned long long perft3;
    };
    const Case cases[] = {
        {"startpos moves e2e4 g8f6 e4e5 d7d5 e5d6 e7d6 g1f3 f8e7 f1c4 e8g8 e1g1",
         "rnbq1rk1/ppp1bppp/3p1n2/8/2B5/5N2/PPPP1PPP/RNBQ1RK1 b - - 5 6", 24881},
        {"fen r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1 moves e1g1 e8c8", "2kr3r/8/8/8/8/8/8/R4RK1 w - - 2 2", 10990},
        // Black may not castle across d8, which the rook on d1 attacks.
        {"fen r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1 moves e1c1 e8c8", "r3k2r/8/8/8/8/8/8/2KR3R b kq - 1 1", 0},
        {"fen r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1 moves e1c1", "r3k2r/8/8/8/8/8/8/2KR3R b kq - 1 1", 9994},
        {"startpos moves a2a3 e7e5 a3a4 e5e4 d2d4 e4d3", "rnbqkbnr/pppp1ppp/8/8/P7/3p4/1PP1PPPP/RNBQKBNR w KQkq - 0 4",
         27712},
        {"startpos moves d2d4 e7e6 d4d5 c7c5", "rnbqkbnr/pp1p1ppp/4p3/2pP4/8/8/PPP1PPPP/RNBQKBNR w KQkq c6 0 3", 27528},
        {"fen 4k3/1P6/8/8/8/8/6p1/4K3 w - - 0 1 moves b7b8n g2g1q", "1N2k3/8/8/8/8/8/8/4K1q1 w - - 0 2", 0},
        {"fen 4k3/1P6/8/8/8/8/6p1/4K3 w - - 0 1 moves b7b8q", "1Q2k3/8/8/8/8/8/6p1/4K3 b - - 0 1", 554},
        {"fen r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1 moves c4c5 b2a1r",
         "r3k2r/Pppp1ppp/1b3nbN/nPP5/BB2P3/q4N2/P2P2PP/r2Q1RK1 w kq - 0 2", 46000},
        {"fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
         "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 97862},
        {"fen 8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1 moves e2e4", "8/2p5/3p4/KP5r/1R2Pp1k/8/6P1/8 b - e3 0 1", 2748},
    };
    UciEngine e;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        e.Send(std::string("position ") + c.position);
        EXPECT_EQ(e.Fen(), c.fen);
        if (!c.perft3) continue;
        e.Send("go perft 3");
        EXPECT_EQ(e.Last("info string perft"), "info string perft 3 nodes " + std::to_string(c.perft3));
    }
}

// The words analysts type: d draws the board (White's men in capitals) before the FEN and key;
// go perft lists every root move's count before the total, the same counts Stockfish 16's go
// perft gives (compared as sets: the order of the moves is each program's own), on the game's
// board and on the Chess960 board.
TEST(UciSession, DisplayAndPerftByRootMove) {
    UciEngine e;
    e.Send("position fen 4k3/1P6/8/8/8/8/6p1/4K3 w - - 0 1");
    e.Send("d");
    const auto shown = e.Until("info string key ");
    const std::vector<std::string> board(shown.begin(), shown.end() - 1);
    EXPECT_EQ(board, (std::vector<std::string>{
                         "info string   a b c d e f g h",
                         "info string 8 . . . . k . . .",
                         "info string 7 . P . . . . . .",
                         "info string 6 . . . . . . . .",
                         "info string 5 . . . . . . . .",
                         "info string 4 . . . . . . . .",
                         "info string 3 . . . . . . . .",
                         "info string 2 . . . . . . p .",
                         "info string 1 . . . . K . . .",
                         "info string fen 4k3/1P6/8/8/8/8/6p1/4K3 w - - 0 1",
                     }));
    struct Case {
        bool chess960;
        const char* fen;
        std::vector<std::string> divide;  // Stockfish's lines
        const char* total;
    };
    const Case cases[] = {
        {false,
         "4k3/1P6/8/8/8/8/6p1/4K3 w - - 0 1",
         {"b7b8q: 3", "b7b8r: 3", "b7b8b: 9", "b7b8n: 8", "e1d1: 9", "e1f2: 9", "e1d2: 9", "e1e2: 9"},
         "info string perft 2 nodes 59"},
        {true,
         "bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w HFhf - 2 9",
         {"b2b3: 25", "c2c3: 25", "e2e3: 25", "g2g3: 25", "h2h3: 25", "a3a4: 25", "d3d4: 26",
          "f4f5: 26", "b2b4: 26", "c2c4: 24", "e2e4: 25", "g2g4: 25", "h2h4: 25", "e1f3: 25",
          "a2c1: 25", "a2c3: 25", "a2b4: 26", "f1f2: 25", "f1f3: 25", "b1c1: 25", "g1f2: 25"},
         "info string perft 2 nodes 528"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        e.Send(std::string("setoption name UCI_Chess960 value ") + (c.chess960 ? "true" : "false"));
        e.Send(std::string("position fen ") + c.fen);
        e.Send("go perft 2");
        auto lines = e.Until("info string perft ");
        EXPECT_EQ(lines.back(), c.total);
        lines.pop_back();
        std::vector<std::string> expected;
        for (const std::string& l : c.divide) expected.push_back("info string " + l);
        std::sort(lines.begin(), lines.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(lines, expected);
    }
}

// The network in use is named once, in an info string, when a search first uses it and again
// when another is loaded: by its file's name or as built in, with a hash of its bytes (the
// built-in network is the project's network file, so the two hashes agree). eval gives the
// strong evaluation term by term, the network's and the hand-written scores, and the one the
// search uses under UseNetwork and NetworkShare.
TEST(UciSession, NetworkIsNamedAndEvalExplainsTheScore) {
    UciEngine e;
    static const std::regex named(R"(^info string network (.*), hash ([0-9a-f]{8})$)");
    auto names = [](const std::vector<std::string>& lines) {
        std::vector<std::string> out;
        for (const auto& l : lines)
            if (l.rfind("info string network", 0) == 0) out.push_back(l);
        return out;
    };
    e.Send("setoption name UseNetwork value false");
    e.Send("go depth 2");
    EXPECT_TRUE(names(e.Until("bestmove")).empty());
    e.Send("setoption name UseNetwork value true");
    e.Send("go depth 2");
    const auto first = names(e.Until("bestmove"));
    ASSERT_EQ(first.size(), 1u);
    std::smatch built_in;
    ASSERT_TRUE(std::regex_match(first[0], built_in, named)) << first[0];
    EXPECT_EQ(built_in[1].str(), "built in");
    e.Send("go depth 2");
    EXPECT_TRUE(names(e.Until("bestmove")).empty());

    const fs::path copy = e.Dir() / "copy.nnue";
    fs::copy_file(fs::path(KH_SOURCE_DIR) / "data/network/strong.nnue", copy);
    e.Send("setoption name EvalFile value " + copy.string());
    e.Send("isready");
    const auto loaded = names(e.Until("readyok"));
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0], "info string network " + copy.string() + ", hash " + built_in[2].str());
    e.Send("go depth 2");
    EXPECT_TRUE(names(e.Until("bestmove")).empty());

    // eval's scores, for the side to move, under three blends.
    auto scores = [&e] {
        e.Send("eval");
        const auto lines = e.Until("info string eval used ");
        std::map<std::string, int> out;
        static const std::regex score(R"(^info string eval (hand-written|network|used) (-?[0-9]+) for Black.*)");
        for (const auto& l : lines) {
            std::smatch m;
            if (std::regex_match(l, m, score)) out[m[1].str()] = std::stoi(m[2].str());
        }
        EXPECT_EQ(lines.front(), "info string eval terms in centipawns, middlegame endgame, for White and for Black");
        EXPECT_NE(std::find(lines.begin(), lines.end(), "info string eval QUEEN_VALUE white 980 990 black 980 990"),
                  lines.end());
        EXPECT_EQ(out.size(), 3u) << lines.back();
        return out;
    };
    e.Send("position startpos moves e2e4 g8f6 e4e5");
    auto full = scores();
    EXPECT_EQ(full["used"], full["network"]);
    EXPECT_NE(full["network"], full["hand-written"]);
    e.Send("setoption name NetworkShare value 50");
    auto half = scores();
    EXPECT_LE(std::abs(2 * half["used"] - full["network"] - full["hand-written"]), 1);
    e.Send("setoption name UseNetwork value false");
    auto off = scores();
    EXPECT_EQ(off["used"], full["hand-written"]);
}

// Lines a GUI or a user may send by mistake: each is answered with an info string (or
// ignored), the position is what the rules say, and the engine still answers.
TEST(UciSession, BadLinesAreReportedAndSurvived) {
    struct Case {
        const char* line;
        const char* says;  // the start of the info string, "" for none
        const char* fen;   // the position afterwards
    };
    const char* start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
    const char* after_e4 = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1";
    const Case cases[] = {
        {"position startpos moves e2e4 e7e4 g1f3", "info string move 2 (e7e4) is not legal here", after_e4},
        {"position fen not a fen at all", "info string FEN not used", after_e4},
        {"position fen 8/8/8/8/8/8/8/8 w - - 0 1", "info string FEN not used (each side needs exactly one king)",
         after_e4},
        {"position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq - 0 1", "info string FEN not used", after_e4},
        {"position fen rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "info string FEN not used", after_e4},
        {"position fen 4k3/4R3/8/8/8/8/8/4K3 b - - 0 1", "", "4k3/4R3/8/8/8/8/8/4K3 b - - 0 1"},
        {"position fen 4k3/4R3/8/8/8/8/8/4K3 w - - 0 1",
         "info string FEN not used (the side that is not to move is in check)", "4k3/4R3/8/8/8/8/8/4K3 b - - 0 1"},
        {"position startpos moves e2e4 garbage", "info string move 2 (garbage) is not legal here", after_e4},
        {"position startpos moves e2e4 e7e5 e1e2 e8e7 e2e9", "info string move 5 (e2e9) is not legal here",
         "rnbq1bnr/ppppkppp/8/4p3/4P3/8/PPPPKPPP/RNBQ1BNR w - - 2 3"},
        {"position fen 4k3/P7/8/8/8/8/8/4K3 w - - 0 1 moves a7a8", "info string move 1 (a7a8) is not legal here",
         "4k3/P7/8/8/8/8/8/4K3 w - - 0 1"},
        {"position fen 4k3/8/8/8/8/8/8/4K3 w KQkq e6 0 1", "", "4k3/8/8/8/8/8/8/4K3 w - - 0 1"},
        {"position startpos moves", "", start},
        {"position", "info string position needs startpos or fen", start},
        {"position middlegame", "info string position needs startpos or fen", start},
        {"xyzzy", "info string unknown command: xyzzy", start},
        {"joho debug on", "", start},
        {"setoption name Hash value lots", "info string Hash not set: \"lots\" is not a number", start},
        {"setoption name Hash value 0", "info string Hash not set: the value must lie between 1 and 32768", start},
        {"setoption name OwnBook value maybe", "info string OwnBook not set: the value must be true or false", start},
        {"setoption name SearchMode value fast", "info string SearchMode not set: there is no search mode \"fast\"",
         start},
        {"setoption name Nonsense value 1", "info string no option is called Nonsense", start},
        {"setoption", "info string setoption needs a name", start},
        {"go perft 0", "info string perft depth must lie between", start},
        {"go depth 1 searchmoves e2e5", "info string searchmoves: e2e5 is not a legal move here", start},
        {"", "", start},
    };
    UciEngine e;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        e.Send(c.line);
        if (*c.says) {
            EXPECT_EQ(e.Last("info string").rfind(c.says, 0), 0u);
        }
        EXPECT_EQ(e.Fen(), c.fen);
    }
    // A game longer than the history holds, on a line longer than any buffer the console has:
    // every move is played, and the engine still searches and answers.
    std::string many = "position startpos moves";
    for (int i = 0; i < 1200; ++i) many += i % 4 < 2 ? (i % 2 ? " b8c6" : " g1f3") : (i % 2 ? " c6b8" : " f3g1");
    e.Send(many + " e2e4");
    EXPECT_EQ(e.Fen(), "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 601");
    e.Send("go depth 3");
    EXPECT_EQ(InfoLines(e.Until("bestmove")).size(), 3u);
    e.Send("isready");
    EXPECT_EQ(e.Last("readyok", 2000), "readyok");
}

// One info line per completed iteration, with every field, and the same search as the
// protocol driver's: the node totals equal the sums of xboard's per-iteration counts for sd 4.
TEST(UciSession, GoDepthReportsEachIteration) {
    UciEngine e;
    e.Send("setoption name SearchMode value classic");
    e.Send("position startpos moves e2e4 e7e5 g1f3");
    e.Send("go depth 4");
    const auto lines = e.Until("bestmove");
    const auto infos = InfoLines(lines);
    ASSERT_EQ(infos.size(), 4u);
    static const std::regex info(
        R"(^info depth ([0-9]+) seldepth [0-9]+ score cp -?[0-9]+ nodes ([0-9]+) nps [0-9]+ time [0-9]+ hashfull [0-9]+ pv( [a-h][1-8][a-h][1-8][nbrq]?)+$)");
    std::vector<unsigned long long> totals;
    for (std::size_t i = 0; i < infos.size(); ++i) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(infos[i], m, info)) << infos[i];
        EXPECT_EQ(m[1].str(), std::to_string(i + 1));
        totals.push_back(std::stoull(m[2].str()));
    }
    // The same position and depth through the xboard driver, in a fresh engine.
    const std::string command =
        "cd " + e.Dir().string() +
        " && printf 'xboard\\nprotover 2\\nnew\\nforce\\ne2e4\\ne7e5\\ng1f3\\nsd 4\\ngo\\n' | " KH_ENGINE;
    FILE* p = popen(command.c_str(), "r");
    ASSERT_NE(p, nullptr);
    unsigned long long sum = 0;
    std::vector<unsigned long long> sums;
    char buf[1024];
    std::string xboard_move;
    while (std::fgets(buf, sizeof buf, p)) {
        unsigned depth, cs;
        int score;
        unsigned long long n;
        if (std::sscanf(buf, "%u %d %u %llu", &depth, &score, &cs, &n) == 4) sums.push_back(sum += n);
        if (std::strncmp(buf, "move ", 5) == 0) xboard_move = std::string(buf + 5, std::strcspn(buf + 5, "\n"));
    }
    pclose(p);
    EXPECT_EQ(totals, sums);
    EXPECT_EQ(BestMove(lines.back()), xboard_move);
    // The best move opens the last line's principal variation.
    EXPECT_NE(infos.back().find(" pv " + BestMove(lines.back())), std::string::npos);
}

TEST(UciSession, MateScoresCountMoves) {
    struct Case {
        const char* fen;
        int depth;
        const char* score;
        const char* best;
    };
    const Case cases[] = {
        {"7k/8/6K1/8/8/8/8/R7 w - - 0 1", 4, "score mate 1", "a1a8"},
        // The quiet king move that mates in two is reduced by the strong search below depth 6.
        {"7k/8/5K2/8/8/8/8/1R6 w - - 0 1", 6, "score mate 2", ""},
        {"7k/8/6K1/8/8/8/8/R7 b - - 0 1", 4, "score mate -1", "h8g8"},
        {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", 3, "score cp 0", "0000"},   // stalemate
        {"R6k/8/6K1/8/8/8/8/8 b - - 0 1", 3, "score mate 0", "0000"},  // checkmated
    };
    UciEngine e;
    // The depths were set for the hand-written evaluation: the network scores these bare
    // endgames lower, and its reductions reach a mate in three first.
    e.Send("setoption name UseNetwork value false");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        e.Send(std::string("position fen ") + c.fen);
        e.Send("go depth " + std::to_string(c.depth));
        const auto lines = e.Until("bestmove");
        ASSERT_GE(lines.size(), 2u);
        EXPECT_NE(lines[lines.size() - 2].find(c.score), std::string::npos) << lines[lines.size() - 2];
        if (*c.best) {
            EXPECT_EQ(BestMove(lines.back()), c.best);
        }
    }
}

// searchmoves: bestmove is one of the listed legal moves, for each search mode, also when the
// position's best move (a mate in one, a free queen) is left out and wherever the list stands
// among go's words. Text naming no legal move is left out; a list without a legal move
// restricts nothing. The restriction ends with its search.
TEST(UciSession, SearchMovesRestrictTheRoot) {
    struct Case {
        const char* fen;
        const char* go;
        std::vector<std::string> allowed;  // the bestmoves the case accepts
        const char* says;                  // the first info string, "" for none
    };
    const char* mate_in_one = "6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1";  // a1a8 mates
    const char* free_queen = "4k3/8/8/3q4/8/8/8/3RK3 w - - 0 1";       // d1d5 takes it
    const char* start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
    const Case cases[] = {
        {mate_in_one, "depth 4 searchmoves g1f1 h2h3", {"g1f1", "h2h3"}, ""},
        {mate_in_one, "searchmoves h2h4 depth 4", {"h2h4"}, ""},
        {free_queen, "depth 5 searchmoves e1e2 e1f2", {"e1e2", "e1f2"}, ""},
        {free_queen,
         "depth 3 searchmoves d1d5x e1e2 e1e1 d1d6",
         {"e1e2"},
         "info string searchmoves: d1d5x is not a legal move here"},
        {start, "nodes 3000 searchmoves b1c3 g1f3", {"b1c3", "g1f3"}, ""},
        {start, "depth 2 searchmoves e7e5 a2a5", {}, "info string searchmoves: e7e5 is not a legal move here"},
        {mate_in_one, "depth 3 searchmoves e2e4", {"a1a8"}, "info string searchmoves: e2e4 is not a legal move here"},
        {mate_in_one, "depth 3", {"a1a8"}, ""},
    };
    for (const char* mode : {"strong", "classic"}) {
        UciEngine e;
        e.Send(std::string("setoption name SearchMode value ") + mode);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(mode) + ": " + c.fen + " go " + c.go);
            e.Send(std::string("position fen ") + c.fen);
            e.Send(std::string("go ") + c.go);
            const auto lines = e.Until("bestmove");
            ASSERT_FALSE(lines.empty());
            const auto said = std::find_if(lines.begin(), lines.end(),
                                           [](const std::string& l) { return l.rfind("info string", 0) == 0; });
            EXPECT_EQ(said == lines.end() ? "" : said->substr(0, std::strlen(c.says)), c.says);
            const std::string best = BestMove(lines.back());
            if (c.allowed.empty()) {
                const std::string all = "info string searchmoves names no legal move; every move is searched";
                EXPECT_NE(std::find(lines.begin(), lines.end(), all), lines.end());
                EXPECT_EQ(best.size(), 4u);
            } else {
                EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), best), c.allowed.end()) << best;
            }
        }
    }
}

// movetime is a budget for the whole move; infinite runs until stop, with isready answered on
// the way; quit and the end of input end the program during a search.
TEST(UciSession, TimedAndEndlessSearches) {
    UciEngine e;
    e.Send("setoption name OwnBook value false");
    e.Send("position startpos");
    auto t = Clock::now();
    e.Send("go movetime 700");
    e.Until("bestmove", 5000);
    const long long took = MsSince(t);
    EXPECT_GE(took, 300);
    EXPECT_LE(took, 1200);

    e.Send("go infinite");
    usleep(300000);
    t = Clock::now();
    e.Send("isready");
    const auto before = e.Until("readyok", 1000);
    EXPECT_LE(MsSince(t), 500);
    for (const auto& l : before) EXPECT_NE(l.rfind("bestmove", 0), 0u) << "an infinite search answered by itself";
    t = Clock::now();
    e.Send("stop");
    EXPECT_NE(BestMove(e.Last("bestmove", 1000)).front(), '<');
    EXPECT_LE(MsSince(t), 500);

    e.Send("go infinite");
    usleep(200000);
    t = Clock::now();
    e.Send("quit");
    EXPECT_EQ(e.WaitExit(2000), 0);
    EXPECT_LE(MsSince(t), 1000);
}

// Threads: the driver answers isready and takes options while four threads search, stop ends
// them all with a move, the option's range is the machine's, and quit ends a searching engine.
TEST(UciSession, ThreadsSearchWhileTheDriverAnswers) {
    UciEngine e;
    const std::string max = std::to_string(std::max(1u, std::thread::hardware_concurrency()));
    const auto& h = e.Handshake();
    EXPECT_NE(std::find(h.begin(), h.end(), "option name Threads type spin default 1 min 1 max " + max), h.end());
    e.Send("setoption name Threads value 4");
    e.Send("setoption name BookFile value <empty>");
    e.Send("position startpos moves e2e4 c7c5");
    e.Send("go infinite");
    usleep(200000);
    auto t = Clock::now();
    e.Send("isready");
    e.Until("readyok", 1000);
    EXPECT_LE(MsSince(t), 500);
    e.Send("setoption name Threads value 2");
    e.Send("stop");
    EXPECT_NE(BestMove(e.Last("bestmove", 1000)).front(), '<');
    EXPECT_LE(MsSince(t), 1000);
    e.Send("go depth 8");
    EXPECT_NE(BestMove(e.Last("bestmove", 5000)).front(), '<');
    e.Send("go infinite");
    usleep(200000);
    t = Clock::now();
    e.Send("quit");
    EXPECT_EQ(e.WaitExit(2000), 0);
    EXPECT_LE(MsSince(t), 1000);
}

// Under a limit on tasks the system refuses threads: the engine says so in an info string and
// searches on the threads that started, the driver's own at the least. A refused thread ended
// the engine with std::system_error before.
TEST(UciSession, RefusedThreadsAreReportedAndTheSearchGoesOn) {
    if (!kh_test::CanLimitTasks()) GTEST_SKIP() << "only root can run the engine under a limit on tasks of its own";
    if (SANITIZED) GTEST_SKIP() << "a sanitizer's runtime has threads of its own";
    struct Case {
        int tasks, threads;
        std::vector<std::string> notes;  // the beginnings of the info strings on threads, in their order
    };
    const Case cases[] = {
        // The driver, its input and its search thread; the three helpers are refused.
        {3,
         4,
         {"info string only 1 of 4 search threads could start (",
          "info string only 1 of 4 search threads could start ("}},
        // Nothing but the driver: its input is read and the move searched on its own thread.
        {1,
         1,
         {"info string the input thread could not start;", "info string the search thread could not start (",
          "info string the search thread could not start ("}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.tasks) + " tasks");
        kh_test::EnginePipe e("uci-tasks", {}, kh_test::LimitTasks, c.tasks);
        e.Send("uci");
        e.Send("setoption name OwnBook value false");
        e.Send("setoption name Threads value " + std::to_string(c.threads));
        e.Send("position startpos");
        e.Send("go depth 6");
        EXPECT_NE(BestMove(e.Last("bestmove", 20000)).front(), '<');
        e.Send("go depth 6");
        EXPECT_NE(BestMove(e.Last("bestmove", 20000)).front(), '<');
        std::vector<std::string> notes;
        for (const std::string& l : e.Seen())
            if (l.rfind("info string", 0) == 0 && l.find(" thread") != std::string::npos) notes.push_back(l);
        ASSERT_EQ(notes.size(), c.notes.size()) << ::testing::PrintToString(notes);
        for (std::size_t i = 0; i < notes.size(); ++i) EXPECT_EQ(notes[i].rfind(c.notes[i], 0), 0u) << notes[i];
        e.Send("quit");
        EXPECT_EQ(e.WaitExit(5000), 0);
    }
    // xboard searches its move on the driver's own thread.
    kh_test::EnginePipe x("xboard-tasks", {}, kh_test::LimitTasks, 1);
    for (const char* line : {"xboard", "protover 2", "new", "sd 3", "go"}) x.Send(line);
    EXPECT_EQ(x.Last("move ", 20000).rfind("move ", 0), 0u);
    x.Send("quit");
    EXPECT_EQ(x.WaitExit(5000), 0);
}

// An infinite search with nothing left to search (the side to move is mated) still waits for
// stop before it answers.
TEST(UciSession, InfiniteSearchWaitsForStopEvenWhenDone) {
    UciEngine e;
    e.Send("position fen R6k/8/6K1/8/8/8/8/8 b - - 0 1");
    e.Send("go infinite");
    EXPECT_EQ(e.Last("info depth"), "info depth 0 score mate 0");
    std::string line;
    const auto start = Clock::now();
    while (MsSince(start) < 500)
        if (e.Line(line, 50)) ADD_FAILURE() << "before stop: " << line;
    e.Send("stop");
    EXPECT_EQ(e.Last("bestmove", 1000), "bestmove 0000");
    e.CloseInput();
    EXPECT_EQ(e.WaitExit(2000), 0);
}

// The move played is the first move of the last line the interface was shown, and the reply
// it expects is the second, also when the search stops inside an iteration; go nodes stops
// both searchers inside an iteration, a little past the count.
TEST(UciSession, MovePlayedLeadsTheLastLine) {
    struct Case {
        const char* position;
        const char* go;
    };
    const Case cases[] = {
        {"fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", "nodes 60000"},
        {"fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", "nodes 150000"},
        {"startpos moves e2e4 c7c5 g1f3 d7d6 d2d4 c5d4 f3d4 g8f6 b1c3 a7a6", "nodes 40000"},
        {"fen 2r3k1/1q1nbppp/r3p3/3pP3/pPpP4/P1Q2N2/2RN1PPP/2R3K1 b - - 0 1", "nodes 90000"},
        {"fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", "movetime 300"},
        {"fen 2r3k1/1q1nbppp/r3p3/3pP3/pPpP4/P1Q2N2/2RN1PPP/2R3K1 b - - 0 1", "wtime 4000 btime 4000"},
    };
    constexpr std::uint64_t NODE_SLACK = 8000;  // nodes between two looks at the limits, and then some
    for (const char* mode : {"strong", "classic"}) {
        UciEngine e;
        e.Send(std::string("setoption name SearchMode value ") + mode);
        e.Send("setoption name OwnBook value false");
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(mode) + ": " + c.position + " go " + c.go);
            e.Send("ucinewgame");
            e.Send(std::string("position ") + c.position);
            e.Send(std::string("go ") + c.go);
            const auto lines = e.Until("bestmove", 10000);
            const auto infos = InfoLines(lines);
            ASSERT_FALSE(infos.empty());
            std::smatch m;
            const std::string& last = infos.back();
            ASSERT_TRUE(std::regex_search(last, m, std::regex(R"( nodes ([0-9]+) .* pv (\S+)( (\S+))?)"))) << last;
            std::smatch b;
            ASSERT_TRUE(std::regex_match(lines.back(), b, std::regex(R"(bestmove (\S+)( ponder (\S+))?)")));
            EXPECT_EQ(b[1].str(), m[2].str()) << last;
            if (b[3].matched) {
                EXPECT_EQ(b[3].str(), m[4].str()) << last;
            }
            const char* limit = std::strstr(c.go, "nodes ");
            if (limit) {
                EXPECT_LE(std::stoull(m[1].str()), std::stoull(limit + 6) + NODE_SLACK) << last;
            }
        }
    }
}

// go ponder searches until the interface says how the guess went: ponderhit turns it into a
// search on the clock that go ponder gave, which answers well within that clock; stop answers
// at once. Either way exactly one bestmove comes, and nothing comes before it.
TEST(UciSession, PonderSearchesUntilPonderhitOrStop) {
    for (const char* mode : {"strong", "classic"}) {
        SCOPED_TRACE(mode);
        UciEngine e;
        e.Send("setoption name Ponder value true");
        e.Send(std::string("setoption name SearchMode value ") + mode);
        e.Send("setoption name OwnBook value false");
        e.Send("position startpos moves e2e4 e7e5");
        e.Send("go ponder wtime 1500 btime 1500");
        std::string line;
        auto start = Clock::now();
        while (MsSince(start) < 700)
            if (e.Line(line, 50) && line.rfind("bestmove", 0) == 0) ADD_FAILURE() << "before ponderhit: " << line;
        start = Clock::now();
        e.Send("ponderhit");
        const auto after = e.Until("bestmove", 1500);
        EXPECT_LT(MsSince(start), 1500) << "the move came after its clock ran out";
        EXPECT_NE(BestMove(after.back()).front(), '<') << after.back();
        e.Send("isready");
        for (const auto& l : e.Until("readyok", 1000)) EXPECT_NE(l.rfind("bestmove", 0), 0u) << "a second " << l;

        // A ponder search that is stopped answers for the position it pondered.
        e.Send("position startpos moves e2e4 e7e5 g1f3");
        e.Send("go ponder wtime 1500 btime 1500");
        usleep(300000);
        start = Clock::now();
        e.Send("stop");
        EXPECT_NE(BestMove(e.Last("bestmove", 1000)).front(), '<');
        EXPECT_LT(MsSince(start), 1000);
        e.Send("ponderhit");  // too late: nothing runs, nothing answers
        e.Send("isready");
        for (const auto& l : e.Until("readyok", 1000)) EXPECT_NE(l.rfind("bestmove", 0), 0u) << "a second " << l;

        // Nothing to search still waits for ponderhit.
        e.Send("position fen R6k/8/6K1/8/8/8/8/8 b - - 0 1");
        e.Send("go ponder btime 1000 wtime 1000");
        start = Clock::now();
        while (MsSince(start) < 300)
            if (e.Line(line, 50) && line.rfind("bestmove", 0) == 0) ADD_FAILURE() << "before ponderhit: " << line;
        e.Send("ponderhit");
        EXPECT_EQ(e.Last("bestmove", 1000), "bestmove 0000");
        e.Send("quit");
        EXPECT_EQ(e.WaitExit(2000), 0);
    }
}

// No bestmove within `ms`; fails the test on one.
void ExpectNoBestMove(kh_test::EnginePipe& e, int ms, const std::string& what) {
    std::string line;
    const auto start = Clock::now();
    while (MsSince(start) < ms)
        if (e.Line(line, 50) && line.rfind("bestmove", 0) == 0) ADD_FAILURE() << what << ": " << line;
}

// A command that must wait for the search (position, setoption, ucinewgame, d, go) does not
// stop the driver from reading on: isready behind it is answered at once, stop ends the
// search, and quit or the end of input end the engine; the waiting command then runs, and the
// lines behind it in their order. These waited for the depth-100 search before.
TEST(UciSession, ACommandThatWaitsForTheSearchLeavesTheDriverListening) {
    const char* waiting[] = {"position startpos moves e2e4", "setoption name MultiPV value 1", "ucinewgame", "d",
                             "go depth 1"};
    for (const char* command : waiting) {
        SCOPED_TRACE(command);
        UciEngine e;
        e.Send("setoption name OwnBook value false");
        e.Send("position startpos");
        e.Send("go depth 100");
        e.Until("info depth 2");
        e.Send(command);
        e.Send("position startpos moves d2d4");
        e.Send("isready");
        auto start = Clock::now();
        for (const auto& l : e.Until("readyok", 2000)) EXPECT_NE(l.rfind("bestmove", 0), 0u) << l;
        EXPECT_LT(MsSince(start), 2000);
        e.Send("stop");
        start = Clock::now();
        EXPECT_NE(BestMove(e.Last("bestmove", 2000)).front(), '<');
        EXPECT_LT(MsSince(start), 2000);
        if (std::string(command) == "go depth 1") {
            // stop was for the search that ran; the go behind it is a search of its own.
            EXPECT_NE(BestMove(e.Last("bestmove", 5000)).front(), '<');
        }
        if (std::string(command) == "d") {
            // It shows the position as it stood before the line behind it.
            EXPECT_EQ(e.Last("info string fen "),
                      "info string fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
        }
        EXPECT_EQ(e.Fen(), "rnbqkbnr/pppppppp/8/8/3P4/8/PPP1PPPP/RNBQKBNR b KQkq d3 0 1");
        e.Send("quit");
        EXPECT_EQ(e.WaitExit(2000), 0);
    }
    for (const bool quit : {true, false}) {
        SCOPED_TRACE(quit ? "quit" : "end of input");
        UciEngine e;
        e.Send("setoption name OwnBook value false");
        e.Send("go depth 100");
        e.Until("info depth 2");
        e.Send("position startpos moves e2e4");
        if (quit) {
            e.Send("quit");
        } else {
            e.CloseInput();
        }
        EXPECT_NE(BestMove(e.Last("bestmove", 2000)).front(), '<');
        EXPECT_EQ(e.WaitExit(2000), 0);
    }
}

// A ponder search answers only after stop or ponderhit: a command that cannot run beside it
// waits for one of them, while isready is still answered; after ponderhit it waits for the
// move's own search, then runs. These stopped the ponder search before, whose bestmove came
// unasked, and the ponderhit after it did nothing.
TEST(UciSession, CommandsDuringPonderWaitForStopOrPonderhit) {
    const char* waiting[] = {"setoption name MultiPV value 1", "ucinewgame", "position startpos moves d2d4"};
    for (const char* end : {"ponderhit", "stop"}) {
        for (const char* command : waiting) {
            SCOPED_TRACE(std::string(end) + " after " + command);
            UciEngine e;
            e.Send("setoption name Ponder value true");
            e.Send("setoption name OwnBook value false");
            e.Send("position startpos moves e2e4 e7e5");
            e.Send("go ponder wtime 1000 btime 1000");
            e.Until("info depth 1");
            e.Send(command);
            e.Send("isready");
            for (const auto& l : e.Until("readyok", 2000)) EXPECT_NE(l.rfind("bestmove", 0), 0u) << l;
            ExpectNoBestMove(e, 400, std::string("before ") + end);
            e.Send(end);
            EXPECT_NE(BestMove(e.Last("bestmove", 2000)).front(), '<');
            e.Send("isready");
            for (const auto& l : e.Until("readyok", 2000)) EXPECT_NE(l.rfind("bestmove", 0), 0u) << "a second " << l;
            if (std::string(command).rfind("position", 0) == 0) {
                EXPECT_EQ(e.Fen(), "rnbqkbnr/pppppppp/8/8/3P4/8/PPP1PPPP/RNBQKBNR b KQkq d3 0 1");
            }
            e.Send("quit");
            EXPECT_EQ(e.WaitExit(2000), 0);
        }
    }
}

// The engine moves within the clock however little is left, with or without an increment.
TEST(UciSession, TinyClocksAreNeverOverstepped) {
    if (SANITIZED) GTEST_SKIP() << "a sanitized engine's pace says nothing of the released one's clock";
    struct Case {
        const char* go;
        long long within_ms;
    };
    const Case cases[] = {
        {"go wtime 30 btime 30", 30},
        {"go wtime 30 btime 1000 winc 0 binc 0", 30},
        {"go wtime 100 btime 100 winc 10 binc 10 movestogo 1", 100},
        {"go wtime 2000 btime 2000", 1000},
        {"go wtime 0 btime 5000", 30},
    };
    UciEngine e;
    e.Send("setoption name OwnBook value false");
    e.Send("position fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
    e.Send("isready");
    e.Until("readyok");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.go);
        const auto t = Clock::now();
        e.Send(c.go);
        EXPECT_NE(BestMove(e.Last("bestmove", 5000)).front(), '<');
        EXPECT_LE(MsSince(t), c.within_ms);
    }
    // Black's clock is btime: a generous wtime must not lend Black its time.
    e.Send("position fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq - 0 1");
    e.Send("isready");
    e.Until("readyok");
    const auto t = Clock::now();
    e.Send("go wtime 600000 btime 30 winc 10000 binc 0");
    EXPECT_NE(BestMove(e.Last("bestmove", 5000)).front(), '<');
    EXPECT_LE(MsSince(t), 30);
}

// The budget is measured on the monotonic clock: libfaketime runs the system clock twenty times
// fast (or ten times slow) under the engine, as a clock being stepped would, and movetime still
// lasts its real time.
TEST(UciSession, MovetimeIgnoresTheWallClock) {
    const char* lib = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1";
    if (!fs::exists(lib)) GTEST_SKIP() << "no libfaketime (Debian's faketime)";
    if (SANITIZED) GTEST_SKIP() << "the sanitizer runtime must load before any preloaded library";
    for (const char* speed : {"+0 x20", "+0 x0.1"}) {
        SCOPED_TRACE(speed);
        setenv("LD_PRELOAD", lib, 1);
        setenv("FAKETIME", speed, 1);
        setenv("FAKETIME_DONT_FAKE_MONOTONIC", "1", 1);
        UciEngine e;
        unsetenv("LD_PRELOAD");
        unsetenv("FAKETIME");
        unsetenv("FAKETIME_DONT_FAKE_MONOTONIC");
        e.Send("setoption name OwnBook value false");
        e.Send("position startpos");
        e.Send("isready");
        e.Until("readyok");
        const auto t = Clock::now();
        e.Send("go movetime 1000");
        EXPECT_NE(BestMove(e.Last("bestmove", 20000)).front(), '<');
        EXPECT_GE(MsSince(t), 700);
        EXPECT_LE(MsSince(t), 5000);
    }
}

// Trees no search can finish: both kings behind fifteen queens, where nearly every move gives
// check and every capture can be answered by another. Each limit still ends the search.
TEST(UciSession, EndlessTreesStillEndAtEveryLimit) {
    UciEngine e;
    for (const char* mode : {"strong", "classic"}) {
        e.Send(std::string("setoption name SearchMode value ") + mode);
        e.Send("position fen qqqqqqqk/qqqqqqqq/8/8/8/8/QQQQQQQQ/KQQQQQQQ w - - 0 1");
        for (const char* go : {"go depth 1", "go nodes 1000"}) {
            SCOPED_TRACE(std::string(mode) + ": " + go);
            e.Send(go);
            EXPECT_NE(BestMove(e.Last("bestmove", 60000)).front(), '<');
        }
    }
}

// The strong searcher deepens as far as it is asked, past the 31 plies it once stopped at: a
// blocked pawn ending, small enough to reach depth 60 in a moment, shows every depth up to it.
// (With a single blocked pair, 8/8/3k4/3p4/3P4/3K4/8/8, the evaluation's correction by pawn
// structure, one entry for the whole tree, keeps moving under a network that scores the kings'
// squares, and the search takes a hundred times the nodes to reach depth 60.)
TEST(UciSession, DeepSearchesReachTheDepthAsked) {
    UciEngine e;
    e.Send("setoption name OwnBook value false");
    e.Send("position fen 8/8/2k5/1p1p4/1P1P4/2K5/8/8 w - - 0 1");
    e.Send("go depth 60");
    const auto infos = InfoLines(e.Until("bestmove", 30000));
    ASSERT_FALSE(infos.empty());
    EXPECT_EQ(infos.back().rfind("info depth 60 ", 0), 0u) << infos.back();
}

// A fixed time of 0 or below is the shortest search, and a depth below 1 a search of depth 1:
// neither is a search without limits.
TEST(UciSession, LimitsBelowOneAreTheSmallestSearch) {
    UciEngine e;
    e.Send("setoption name OwnBook value false");
    for (const char* mode : {"strong", "classic"}) {
        e.Send(std::string("setoption name SearchMode value ") + mode);
        e.Send("position startpos moves e2e4");
        for (const char* go : {"go movetime 0", "go movetime -5", "go depth -3", "go depth 0", "go nodes 0"}) {
            SCOPED_TRACE(std::string(mode) + ": " + go);
            e.Send(go);
            const auto lines = e.Until("bestmove", 10000);
            ASSERT_FALSE(lines.empty());
            EXPECT_NE(BestMove(lines.back()).front(), '<');
            if (std::string(go).find("depth") != std::string::npos) {
                EXPECT_EQ(InfoLines(lines).size(), 1u);
            }
        }
    }
}

// The end of input leaves no one to wait for a move: a long search stops, answers and the
// engine exits, instead of keeping a core busy.
TEST(UciSession, EndOfInputStopsTheSearch) {
    for (const char* go : {"go depth 40", "go nodes 2000000000", "go infinite"}) {
        SCOPED_TRACE(go);
        UciEngine e;
        e.Send("setoption name OwnBook value false");
        e.Send("position startpos");
        e.Send(go);
        e.Until("info depth 3", 10000);
        e.CloseInput();
        EXPECT_NE(BestMove(e.Last("bestmove", 10000)).front(), '<');
        EXPECT_EQ(e.WaitExit(10000), 0);
    }
}

// Hash resizes the table (the option's default then shows the new size), Clear Hash empties
// it, and the book options decide whether a book move answers go.
TEST(UciSession, OptionsChangeTheEngine) {
    UciEngine e;
    e.Send("setoption name Hash value 16");
    e.Send("uci");
    const auto again = e.Until("uciok");
    EXPECT_NE(std::find(again.begin(), again.end(), "option name Hash type spin default 16 min 1 max 32768"),
              again.end());

    e.Send("setoption name BookFile value <empty>");
    e.Send("position startpos moves e2e4");
    e.Send("go depth 3");
    EXPECT_EQ(InfoLines(e.Until("bestmove")).size(), 3u);

    // Each searcher reports the fill of its own table: a first search fills the one it uses. The
    // strong searcher's trees are the smaller, so it searches deeper to fill a slot per mille.
    for (const char* mode : {"strong", "classic"}) {
        SCOPED_TRACE(mode);
        e.Send("ucinewgame");
        e.Send(std::string("setoption name SearchMode value ") + mode);
        e.Send("position startpos moves e2e4 e7e5");
        e.Send(std::string("go depth ") + (std::string(mode) == "strong" ? "9" : "5"));
        const auto infos = InfoLines(e.Until("bestmove"));
        ASSERT_FALSE(infos.empty());
        std::smatch m;
        ASSERT_TRUE(std::regex_search(infos.back(), m, std::regex(" hashfull ([0-9]+) "))) << infos.back();
        EXPECT_GT(std::stoi(m[1].str()), 0) << infos.back();
    }

    // A book of the engine's own format, compiled by its console from one game.
    {
        std::ofstream out(e.Dir() / "one.pgn");
        out << "[Event \"?\"]\n[Result \"1/2-1/2\"]\n\n1. d4 d5 2. c4 1/2-1/2\n\n";
    }
    const std::string compile = "cd " + e.Dir().string() +
                                " && printf 'makebookpgn\\none.pgn\\none.khv\\n20\\nexit\\n' | " KH_ENGINE
                                " >/dev/null";
    ASSERT_EQ(std::system(compile.c_str()), 0);
    // Under UCI the book is off until OwnBook turns it on: the GUI brings its own, and an
    // analyst asking for go depth 3 wants a search.
    e.Send("setoption name BookFile value " + (e.Dir() / "one.khv").string());
    e.Send("position startpos moves d2d4 d7d5");
    e.Send("go depth 3");
    EXPECT_EQ(InfoLines(e.Until("bestmove")).size(), 3u);
    e.Send("setoption name OwnBook value true");
    e.Send("go depth 3");
    const auto booked = e.Until("bestmove");
    EXPECT_EQ(booked.front(), "info string book move c2c4, 1 of 1");
    EXPECT_EQ(booked.back(), "bestmove c2c4");
    e.Send("setoption name OwnBook value false");
    e.Send("go depth 3");
    EXPECT_EQ(InfoLines(e.Until("bestmove")).size(), 3u);
    e.Send("setoption name OwnBook value true");
    e.Send("setoption name BookFile value /nonexistent/book.khv");
    EXPECT_EQ(e.Last("info string").rfind("info string BookFile not set: cannot open /nonexistent/book.khv", 0), 0u);
    e.Send("setoption name Clear Hash");
    e.Send("setoption name move overhead value 100");
    e.Send("uci");
    const auto last = e.Until("uciok");
    EXPECT_NE(std::find(last.begin(), last.end(), "option name Move Overhead type spin default 100 min 0 max 5000"),
              last.end());

    // Nothing but UCI lines came out after the handshake.
    static const std::regex uci_line(R"(^(id|option|uciok|readyok|info|bestmove)( .*)?$)");
    for (std::size_t i = e.Handshake().size(); i < e.Seen().size(); ++i)
        EXPECT_TRUE(std::regex_match(e.Seen()[i], uci_line)) << e.Seen()[i];
}

// The nodes of the last info line before bestmove.
unsigned long long LastNodes(const std::vector<std::string>& lines) {
    const auto infos = InfoLines(lines);
    std::smatch m;
    if (infos.empty() || !std::regex_search(infos.back(), m, std::regex(" nodes ([0-9]+) "))) return 0;
    return std::stoull(m[1].str());
}

// Clear Hash empties the table of the searcher that is searching, whichever it is: after it the
// same search takes as many nodes as after ucinewgame, while a search on the kept table takes
// fewer.
TEST(UciSession, ClearHashEmptiesTheActiveSearchersTable) {
    struct Case {
        const char* mode;
        int depth;
    };
    for (const Case c : {Case{"strong", 10}, Case{"classic", 6}}) {
        SCOPED_TRACE(c.mode);
        UciEngine e;
        e.Send("setoption name BookFile value <empty>");
        e.Send(std::string("setoption name SearchMode value ") + c.mode);
        const std::string go = "go depth " + std::to_string(c.depth);
        e.Send("ucinewgame");
        e.Send("position startpos moves e2e4 e7e5 g1f3");
        e.Send(go);
        const unsigned long long fresh = LastNodes(e.Until("bestmove"));
        ASSERT_GT(fresh, 0u);
        e.Send(go);
        EXPECT_NE(LastNodes(e.Until("bestmove")), fresh) << "the kept table changes nothing: no test";
        e.Send("setoption name Clear Hash");
        e.Send(go);
        EXPECT_EQ(LastNodes(e.Until("bestmove")), fresh);
    }
}

// The nodes of a fixed-depth search from a fresh game on a table of `hash` MB.
unsigned long long NodesAt(UciEngine& e, int hash) {
    e.Send("setoption name Hash value " + std::to_string(hash));
    e.Send("ucinewgame");
    e.Send("position startpos moves e2e4 e7e5 g1f3");
    e.Send("go depth 15");  // deep enough that a table of 1 MB fills and loses entries
    return LastNodes(e.Until("bestmove"));
}

// Hash takes effect at once, also after a search has filled the table: the search then takes
// the nodes it takes on that size from the start, whichever size came before.
TEST(UciSession, HashResizesAfterASearchToo) {
    UciEngine small, large;
    small.Send("setoption name BookFile value <empty>");
    large.Send("setoption name BookFile value <empty>");
    const unsigned long long one = NodesAt(small, 1), big = NodesAt(large, 64);
    ASSERT_NE(one, big) << "the size changes nothing: no test";
    UciEngine e;
    e.Send("setoption name BookFile value <empty>");
    e.Send("position startpos");
    e.Send("go depth 8");
    e.Until("bestmove");
    EXPECT_EQ(NodesAt(e, 1), one);
    EXPECT_EQ(NodesAt(e, 64), big);
}

// A size the system has no memory for is refused and changes nothing: the option keeps its
// value, and the search takes the nodes of the size before. The engine runs with 1.5 GiB of
// address space, so the range's largest value cannot be had.
TEST(UciSession, ARefusedHashChangesNothing) {
    if (SANITIZED) GTEST_SKIP() << "an address-space limit stops a sanitized build at start-up";
    UciEngine fresh;
    fresh.Send("setoption name BookFile value <empty>");
    const unsigned long long sixteen = NodesAt(fresh, 16);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_AS, &saved), 0);
    rlimit low = saved;
    low.rlim_cur = rlim_t(1536) << 20;
    ASSERT_EQ(setrlimit(RLIMIT_AS, &low), 0);
    UciEngine e;  // the limit holds for the child only: it is put back at once
    ASSERT_EQ(setrlimit(RLIMIT_AS, &saved), 0);
    e.Send("setoption name BookFile value <empty>");
    for (const char* mode : {"strong", "classic"}) {
        SCOPED_TRACE(mode);
        e.Send(std::string("setoption name SearchMode value ") + mode);
        e.Send("setoption name Hash value 16");
        e.Send("setoption name Hash value 32768");
        EXPECT_EQ(e.Last("info string").rfind("info string Hash not set: no memory", 0), 0u);
        e.Send("uci");
        const auto options = e.Until("uciok");
        EXPECT_NE(std::find(options.begin(), options.end(), "option name Hash type spin default 16 min 1 max 32768"),
                  options.end());
    }
    e.Send("setoption name SearchMode value strong");
    EXPECT_EQ(NodesAt(e, 16), sixteen);
}

// The system's available memory and free swap in MB, from /proc/meminfo; 0 where it says none.
long long AvailableMb() {
    std::ifstream in("/proc/meminfo");
    long long available = 0, swap = 0;
    for (std::string key; in >> key;) {
        long long kb = 0;
        in >> kb;
        if (key == "MemAvailable:") available = kb / 1024;
        if (key == "SwapFree:") swap = kb / 1024;
        in.ignore(1 << 20, '\n');
    }
    return available > 0 ? available + swap : 0;
}

// A table larger than the memory there is would be allocated without complaint (the system
// gives pages as they are first written) and the first clear of it would get the engine
// killed: such a Hash is refused at once, and the table stays. Nothing here writes the table,
// so the engine before this was not killed but took the size.
TEST(UciSession, HashBeyondTheAvailableMemoryIsRefused) {
    const long long available = AvailableMb();
    const long long asked = available + 2048;
    if (available == 0 || asked > 32768) GTEST_SKIP() << "the machine has more memory than Hash may have";
    UciEngine e;
    e.Send("setoption name BookFile value <empty>");
    for (const char* mode : {"strong", "classic"}) {
        SCOPED_TRACE(mode);
        e.Send(std::string("setoption name SearchMode value ") + mode);
        e.Send("setoption name Hash value 16");
        e.Send("setoption name Hash value " + std::to_string(asked));
        const std::string note = e.Last("info string");
        EXPECT_EQ(
            note.rfind("info string Hash not set: no memory for a table of " + std::to_string(asked) + " MB (", 0), 0u)
            << note;
        EXPECT_NE(note.find(" MB are available); the table stays at 16 MB"), std::string::npos) << note;
        e.Send("uci");
        const auto options = e.Until("uciok");
        EXPECT_NE(std::find(options.begin(), options.end(), "option name Hash type spin default 16 min 1 max 32768"),
                  options.end());
    }
    e.Send("go depth 4");
    EXPECT_NE(BestMove(e.Last("bestmove", 10000)).front(), '<');
}

// A FIFO, a folder or a device named as the book is refused without opening it: opening a FIFO
// nobody writes would block the loop, and quit with it.
TEST(UciSession, SpecialFilesAreRefusedAsBooks) {
    UciEngine e;
    const fs::path fifo = e.Dir() / "book.fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& name : {fifo.string(), e.Dir().string(), std::string("/dev/zero")}) {
        SCOPED_TRACE(name);
        e.Send("setoption name BookFile value " + name);
        e.Send("isready");
        const auto lines = e.Until("readyok", 5000);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front().rfind("info string BookFile not set: ", 0), 0u) << lines.front();
    }
    e.Send("quit");
    EXPECT_EQ(e.WaitExit(5000), 0);
}

// A polyglot book past 1 GB is refused before it is read, as BookFile and at start-up: a 3 GB
// zero-filled one was read for seconds into 3 GB of memory and taken, a 30 GB sparse one ended
// the engine with std::bad_alloc. The files are sparse: they take no disk.
TEST(UciSession, BooksPastTheirBoundAreRefusedUnread) {
    const fs::path dir = fs::temp_directory_path() / ("kh-huge-books-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path three = dir / "three.bin", thirty = dir / "thirty.bin";
    std::ofstream(three, std::ios::binary).put(0);
    std::ofstream(thirty, std::ios::binary).put(0);
    std::error_code ec;
    fs::resize_file(three, std::uintmax_t(3) << 30, ec);
    fs::resize_file(thirty, std::uintmax_t(30) << 30, ec);
    if (ec) {
        fs::remove_all(dir);
        GTEST_SKIP() << "no sparse files here: " << ec.message();
    }
    {
        UciEngine e;
        for (const fs::path& book : {three, thirty}) {
            SCOPED_TRACE(book);
            e.Send("setoption name BookFile value " + book.string());
            EXPECT_EQ(e.Last("info string", 5000), "info string BookFile not set: cannot read " + book.string() +
                                                       ": it has " + std::to_string(fs::file_size(book)) +
                                                       " bytes, more than a book may have (1073741824); the book "
                                                       "stays iccf10k.khv");
        }
        e.Send("quit");
        EXPECT_EQ(e.WaitExit(5000), 0);
    }
    kh_test::EnginePipe start("uci-huge-book",
                              {{"kestrelhaven_5_00.ini", "#OPENING_BOOK_FILENAME " + thirty.string() + "\n"}});
    start.Send("uci");
    EXPECT_EQ(start.Last("uciok", 5000), "uciok");
    start.Send("go depth 1");
    EXPECT_NE(BestMove(start.Last("bestmove", 5000)).front(), '<');
    start.Send("quit");
    EXPECT_EQ(start.WaitExit(5000), 0);
    fs::remove_all(dir);
}

// A setoption value is the rest of the line as it stands: a book whose path holds two blanks
// and a tab is found, an empty value (as python-chess sends it) clears the book, and numbers
// may have blanks around them.
TEST(UciSession, OptionValuesAreTakenAsTheyStand) {
    UciEngine e;
    const std::string path = (e.Dir() / "two  blanks\tand a tab.khv").string();
    std::ofstream(path, std::ios::binary) << "[Book IO Version: 3.00]";
    e.Send("setoption name BookFile value " + path);
    e.Send("setoption name Hash value  16 ");
    e.Send("uci");
    auto lines = e.Until("uciok");
    for (const auto& l : lines) EXPECT_EQ(l.find(" not set"), std::string::npos) << l;
    EXPECT_NE(std::find(lines.begin(), lines.end(), "option name BookFile type string default " + path), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "option name Hash type spin default 16 min 1 max 32768"),
              lines.end());

    for (const char* empty : {"setoption name BookFile value ", "setoption name BookFile value"}) {
        SCOPED_TRACE(empty);
        e.Send("setoption name BookFile value " + path);
        e.Send(empty);
        e.Send("uci");
        lines = e.Until("uciok");
        for (const auto& l : lines) EXPECT_EQ(l.rfind("info string", 0), std::string::npos) << l;
        EXPECT_NE(std::find(lines.begin(), lines.end(), "option name BookFile type string default <empty>"),
                  lines.end());
    }
}

// BookFile takes a polyglot book as well: one made by Debian's polyglot from a single drawn game
// answers both sides' moves of that game and nothing else.
TEST(UciSession, PolyglotBookFromBookFile) {
    UciEngine e;
    const fs::path pgn = e.Dir() / "one.pgn", bin = e.Dir() / "one.bin";
    {
        std::ofstream out(pgn);
        out << "[Event \"?\"]\n[Result \"1/2-1/2\"]\n\n1. e4 e5 2. Nf3 Nc6 1/2-1/2\n\n";
    }
    const std::string make =
        "/usr/games/polyglot make-book -pgn " + pgn.string() + " -bin " + bin.string() + " -min-game 1 >/dev/null 2>&1";
    ASSERT_EQ(std::system(make.c_str()), 0);
    ASSERT_TRUE(fs::exists(bin));
    e.Send("setoption name OwnBook value true");  // off by default under UCI
    e.Send("setoption name BookFile value " + bin.string());
    struct Case {
        const char* position;
        const char* book_move;  // "" when the book has none
    };
    const Case cases[] = {
        {"startpos", "e2e4"},
        {"startpos moves e2e4", "e7e5"},
        {"startpos moves e2e4 e7e5 g1f3", "b8c6"},
        {"startpos moves d2d4", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        e.Send(std::string("position ") + c.position);
        e.Send("go depth 1");
        const auto lines = e.Until("bestmove");
        if (*c.book_move) {
            EXPECT_EQ(lines.front(), std::string("info string book move ") + c.book_move + ", 1 of 1");
            EXPECT_EQ(lines.back(), std::string("bestmove ") + c.book_move);
        } else {
            EXPECT_EQ(InfoLines(lines).size(), 1u);
        }
    }
    // The book knows nothing of searchmoves, so a search with them never asks it, even when
    // the book's move is among them.
    for (const char* listed : {"d2d4", "e2e4"}) {
        SCOPED_TRACE(listed);
        e.Send("position startpos");
        e.Send(std::string("go depth 1 searchmoves ") + listed);
        const auto lines = e.Until("bestmove");
        EXPECT_EQ(lines.size(), 2u);
        EXPECT_EQ(InfoLines(lines).size(), 1u);
        EXPECT_EQ(BestMove(lines.back()), listed);
    }
    // A file of neither format is refused and the polyglot book stays.
    e.Send("setoption name BookFile value " + pgn.string());
    EXPECT_EQ(e.Last("info string").rfind("info string BookFile not set: ", 0), 0u);
    e.Send("position startpos");
    e.Send("go depth 1");
    EXPECT_EQ(e.Last("bestmove"), "bestmove e2e4");
}

}  // namespace
