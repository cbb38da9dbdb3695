// The network options through the real binary: EvalFile refuses what it cannot use and keeps
// the network in use, takes a network file and shows it as the option's value, and UseNetwork
// and NetworkShare decide whether the strong searcher's scores come from it; the network's
// output set follows the number of pieces on the board.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "search/strong/evaluation/network/king_network_file.h"
#include "tests/support/engine_pipe.h"

namespace {

// A network that calls every position of output set o `centipawns[o]` for the side to move: no
// weights, only the output biases. Rounded up, so that the engine's division comes back to the
// centipawns exactly.
std::string ConstantKingNetwork(const std::array<int, 8>& centipawns) {
    strong::KingNetwork net;
    net.king_buckets = 1;
    net.output_buckets = 8;
    net.feature_weights = strong::NewWeightRows(std::size_t(strong::KING_NET_INPUTS) * strong::KING_NET_HIDDEN);
    for (std::size_t o = 0; o < 8; ++o)
        net.output_bias[o] = (centipawns[o] * strong::KING_NET_QA * strong::KING_NET_QB + strong::KING_NET_SCALE - 1) /
                             strong::KING_NET_SCALE;
    return strong::WriteKingNetwork(net);
}

std::string ConstantNetwork(int centipawns) {
    return ConstantKingNetwork(
        {centipawns, centipawns, centipawns, centipawns, centipawns, centipawns, centipawns, centipawns});
}

class UciNetwork : public ::testing::Test {
protected:
    UciNetwork() : engine_("uci-network") {
        engine_.Send("uci");
        engine_.Until("uciok");
        engine_.Send("setoption name OwnBook value false");
    }
    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = (engine_.Dir() / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // The score of a search to depth 1 from the start, in centipawns.
    int DepthOneScore(const std::string& fen = "") {
        engine_.Send(fen.empty() ? "position startpos" : "position fen " + fen);
        engine_.Send("go depth 1");
        const std::vector<std::string> lines = engine_.Until("bestmove");
        std::smatch m;
        for (const std::string& l : lines)
            if (std::regex_search(l, m, std::regex("^info depth 1 .* score cp (-?[0-9]+) "))) return std::stoi(m[1]);
        ADD_FAILURE() << "no depth 1 line";
        return 0;
    }
    std::string OptionLine(const std::string& name) {
        engine_.Send("uci");
        for (const std::string& l : engine_.Until("uciok"))
            if (l.rfind("option name " + name + " ", 0) == 0) return l;
        return "";
    }
    kh_test::EnginePipe engine_;
};

TEST_F(UciNetwork, EvalFileRefusesWhatItCannotUseAndKeepsTheNetwork) {
    const std::string good = ConstantNetwork(123);
    struct Case {
        std::string name, bytes, why;  // why: what the info string gives after the path
    };
    const Case cases[] = {
        {"empty.nnue", "", "not a network file"},
        {"text.nnue", "hello, network\n", "not a network file"},
        {"short.nnue", good.substr(0, good.size() - 2),
         "the network file has " + std::to_string(good.size() - 2) + " bytes, not " + std::to_string(good.size())},
        {"narrow.nnue", good.substr(0, 12) + std::string("\x00\x01\x00\x00", 4) + good.substr(16),
         "the network's hidden units is 256, this engine's 512"},
        {"sets.nnue", good.substr(0, 16) + std::string("\x00\x01\x00\x00", 4) + good.substr(20),
         "the network's king sets is 256, not 1 to 32"},
    };
    engine_.Send("setoption name EvalFile value " + Write("good.nnue", good));
    engine_.Send("setoption name UseNetwork value true");
    EXPECT_EQ(DepthOneScore(), -123);
    const std::string kept = OptionLine("EvalFile");
    EXPECT_EQ(kept, "option name EvalFile type string default " + (engine_.Dir() / "good.nnue").string());
    for (const Case& c : cases) {
        const std::string path = Write(c.name, c.bytes);
        engine_.Send("setoption name EvalFile value " + path);
        EXPECT_EQ(engine_.Last("info string"), "info string EvalFile not set: " + path + ": " + c.why +
                                                   "; the network stays " + (engine_.Dir() / "good.nnue").string());
    }
    engine_.Send("setoption name EvalFile value /nonexistent/net.nnue");
    EXPECT_EQ(
        engine_.Last("info string"),
        "info string EvalFile not set: cannot read the network file /nonexistent/net.nnue: No such file or directory; "
        "the network stays " +
            (engine_.Dir() / "good.nnue").string());
    EXPECT_EQ(OptionLine("EvalFile"), kept);
    EXPECT_EQ(DepthOneScore(), -123);
}

// What is not a regular file is refused by its kind and a file of the wrong length by its length,
// neither read: a folder threw out of the reader and ended the engine, a FIFO blocked it for
// good, a device never ended, and a huge sparse file was read whole before its length was
// looked at. Each answers at once and leaves the network in use.
TEST_F(UciNetwork, EvalFileJudgesAFileBeforeReadingIt) {
    const std::string good_path = Write("good.nnue", ConstantNetwork(123));
    engine_.Send("setoption name EvalFile value " + good_path);
    engine_.Send("setoption name UseNetwork value true");
    const std::string dir = engine_.Dir().string();
    const std::string fifo = dir + "/net.fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string sparse = dir + "/sparse.nnue";
    { std::ofstream(sparse, std::ios::binary) << ConstantNetwork(123).substr(0, strong::KING_NET_HEADER_BYTES); }
    std::filesystem::resize_file(sparse, std::uintmax_t(3) << 30);  // no disk used: a hole
    const std::string good = ConstantNetwork(123);
    const std::string padded = Write("padded.nnue", good + std::string(4096, '\0'));
    struct Case {
        std::string path, why;
    };
    const Case cases[] = {
        {dir, "cannot read the network file " + dir + ": it is a folder"},
        {fifo, "cannot read the network file " + fifo + ": it is a FIFO"},
        {"/dev/zero", "cannot read the network file /dev/zero: it is a device"},
        {sparse, sparse + ": the file has 3221225472 bytes, more than any network (268435456)"},
        {padded, padded + ": the network file has " + std::to_string(good.size() + 4096) + " bytes, not " +
                     std::to_string(good.size())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        engine_.Send("setoption name EvalFile value " + c.path);
        EXPECT_EQ(engine_.Last("info string EvalFile"),
                  "info string EvalFile not set: " + c.why + "; the network stays " + good_path);
        engine_.Send("isready");
        EXPECT_EQ(engine_.Until("readyok").back(), "readyok");
    }
    EXPECT_EQ(OptionLine("EvalFile"), "option name EvalFile type string default " + good_path);
    EXPECT_EQ(DepthOneScore(), -123);
}

// Each depth-1 score is the negated static score of the position after the best first move; a
// network that calls everything 123 makes it -123, and NetworkShare takes its percent of the
// network's.
TEST_F(UciNetwork, UseNetworkAndNetworkShareChooseTheScores) {
    engine_.Send("setoption name UseNetwork value false");
    const int hand = DepthOneScore();
    engine_.Send("setoption name EvalFile value " + Write("flat.nnue", ConstantNetwork(123)));
    EXPECT_EQ(DepthOneScore(), hand);
    engine_.Send("setoption name UseNetwork value true");
    EXPECT_EQ(DepthOneScore(), -123);
    engine_.Send("setoption name EvalFile value " + Write("flat.nnue", ConstantNetwork(400)));
    engine_.Send("setoption name NetworkShare value 0");
    EXPECT_EQ(DepthOneScore(), hand);
    engine_.Send("setoption name EvalFile value <built-in>");
    EXPECT_EQ(OptionLine("EvalFile"), "option name EvalFile type string default <built-in>");
    engine_.Send("setoption name UseNetwork value false");
    EXPECT_EQ(DepthOneScore(), hand);
}

// The output set is chosen by the pieces on the board, kings included: eight sets of four,
// the last also taking the full board. Every first move from the start leaves 32 pieces; a
// board of kings and a pawn is in the first set, one of 14 pieces in the fourth.
TEST_F(UciNetwork, TheOutputSetFollowsThePiecesLeft) {
    engine_.Send("setoption name EvalFile value " +
                 Write("sets.nnue", ConstantKingNetwork({10, 20, 30, 40, 50, 60, 70, 80})));
    EXPECT_EQ(DepthOneScore(), -80);
    EXPECT_EQ(DepthOneScore("8/8/4k3/8/8/3K4/4P3/8 w - - 0 1"), -10);
    EXPECT_EQ(DepthOneScore("4k3/pppppp2/8/8/8/8/PPPPPP2/4K3 w - - 0 1"), -40);
}

// A network of the old format (768 inputs without king sets) is refused by its version, and the
// network in use stays.
TEST_F(UciNetwork, EvalFileRefusesTheOldFormat) {
    const std::string good = Write("good.nnue", ConstantNetwork(123));
    engine_.Send("setoption name EvalFile value " + good);
    const std::string path = Write("old.nnue", std::string("KHNN\x01\x00\x00\x00", 8) + std::string(394788 - 8, '\0'));
    engine_.Send("setoption name EvalFile value " + path);
    EXPECT_EQ(engine_.Last("info string EvalFile"),
              "info string EvalFile not set: " + path +
                  ": the network file is of the old format (version 1, 768 inputs without king sets); this engine "
                  "reads version 2; the network stays " +
                  good);
    EXPECT_EQ(DepthOneScore(), -123);
}

}  // namespace
