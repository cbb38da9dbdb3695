// The real engine plays console and xboard games from a book that Debian's polyglot made:
// every move it announces as a book move is an entry of the position it was played from.
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "book/polyglot/polyglot_key.h"
#include "polyglot_test_util.h"

namespace book_test {
namespace {

class PolyglotPlay : public BookTest {
protected:
    // Runs the engine in the scratch folder with the book configured and returns its output.
    std::string Run(const std::string& input) {
        WriteFile(PathOf("kestrelhaven_5_00.ini"), "#OPENING_BOOK_FILENAME wcc.bin\n");
        WriteFile(PathOf("in.txt"), input);
        const std::string command =
            "cd " + Shell(dir_.string()) + " && " + Shell(KH_ENGINE) + " < in.txt > out.txt 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0);
        return ReadFile(PathOf("out.txt"));
    }

    // Replays the announced moves; each one after a draw line must be a book entry.
    int CheckBookMoves(const std::string& output, const std::regex& move_line) {
        const std::vector<RawEntry> entries = RawEntries(ReadFile(PathOf("wcc.bin")));
        std::set<std::pair<std::uint64_t, std::uint16_t>> book;
        for (const RawEntry& e : entries) book.insert({e.key, e.move});
        NewGame(0);
        std::istringstream lines(output);
        std::string line;
        bool drawn = false;
        int book_moves = 0;
        std::smatch m;
        while (std::getline(lines, line)) {
            if (line.find("Choosing move") != std::string::npos) drawn = true;
            if (!std::regex_search(line, m, move_line)) continue;
            const std::uint32_t id = ParseMove(m[1].str().c_str());
            EXPECT_NE(id, 0u) << line;
            if (drawn) {
                EXPECT_TRUE(book.count({PolyglotKey(), PolyglotMove(MoveFromId(id))})) << line;
                ++book_moves;
            }
            drawn = false;
            Play(m[1].str());
        }
        return book_moves;
    }
};

TEST_F(PolyglotPlay, ConsoleGamesPlayBookEntries) {
    PolyglotMakeBook(dir_, WCC_PGN, "wcc.bin");
    std::string input = "sd 1\n";
    for (int i = 0; i < 24; ++i) input += "on\n";
    input += "exit\n";
    for (int game = 0; game < 4; ++game) {
        const std::string output = Run(input);
        EXPECT_NE(output.find("Opening book wcc.bin loaded!"), std::string::npos) << output;
        EXPECT_GE(CheckBookMoves(output, std::regex(R"(Computer's move: ([a-h][1-8][a-h][1-8][nbrq]?))")), 1) << output;
    }
}

TEST_F(PolyglotPlay, XboardGamesPlayBookEntries) {
    PolyglotMakeBook(dir_, WCC_PGN, "wcc.bin");
    std::string input = "xboard\nprotover 2\nnew\nsd 1\n";
    for (int i = 0; i < 24; ++i) input += "go\n";
    input += "quit\n";
    for (int game = 0; game < 4; ++game) {
        const std::string output = Run(input);
        EXPECT_GE(CheckBookMoves(output, std::regex(R"(^move ([a-h][1-8][a-h][1-8][nbrq]?)$)")), 1) << output;
    }
}

}  // namespace
}  // namespace book_test
