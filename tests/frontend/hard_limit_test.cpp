// The hard time limit through the real binary: at the console with st 1, under the protocol
// with one second on the clock, and under UCI with a movetime of a second for both searchers, a crowded position whose
// first iteration alone would take minutes still gets a legal move. The only bound on the run is a generous timeout
// that tells a hung engine from a slow one; the tests assert what is played, not how fast.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "board/notation.h"
#include "board/offsets.h"
#include "board/zobrist.h"
#include "frontend/fen.h"

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

constexpr const char* NINE_QUEENS = "rnbqkbnr/qqqqqqqq/8/8/8/8/QQQQQQQQ/RNBQKBNR w - - 0 1";
constexpr const char* FIFTEEN_QUEENS = "qqqqkqqq/qqqqqqqq/8/8/8/8/QQQQQQQQ/QQQQKQQQ w - - 0 1";
constexpr const char* CHECKING_QUEENS = "qqqqqqqk/qqqqqqqq/8/8/8/8/QQQQQQQQ/KQQQQQQQ w - - 0 1";

// Runs the engine on `input` in a fresh folder holding the position as pos.fen.
std::string RunEngine(const std::string& fen, const std::string& input) {
    const fs::path dir = fs::temp_directory_path() / ("kh-hard-limit-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "pos.fen") << fen << "\n";
    std::ofstream(dir / "in.txt") << input;
    const std::string command = "cd '" + dir.string() + "' && timeout 120 '" + KH_ENGINE + "' < in.txt > out.txt 2>&1";
    const int raw = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << raw;
    const std::string out = ReadAll(dir / "out.txt");
    fs::remove_all(dir);
    return out;
}

// The move after `marker`, checked against the position in this process.
void ExpectLegalMoveAfter(const std::string& out, const std::string& marker, const std::string& fen) {
    const std::size_t at = out.find(marker);
    ASSERT_NE(at, std::string::npos) << out;
    std::string text = out.substr(at + marker.size(), out.find('\n', at) - at - marker.size());
    text = text.substr(0, text.find(' '));  // a ponder move may follow
    InitMoveTables();
    InitZobrist();
    LoadFenText(fen.c_str());
    EXPECT_NE(ParseMove(text.c_str()), 0u) << fen << ": " << text;
    EXPECT_EQ(out.find("(no legal moves)"), std::string::npos) << out;
}

// Both kings behind fifteen queens: a capture search of a single leaf would take days.
TEST(HardLimit, AnEndlessTreeAnswersDepthOneAtTheConsole) {
    const std::string out = RunEngine(CHECKING_QUEENS, "load\npos.fen\nsd 1\non\nexit\n");
    ExpectLegalMoveAfter(out, "Computer's move: ", CHECKING_QUEENS);
}

TEST(HardLimit, CrowdedPositionsGetALegalMoveAtTheConsole) {
    for (const char* fen : {NINE_QUEENS, FIFTEEN_QUEENS}) {
        const std::string out = RunEngine(fen, "load\npos.fen\nst 1\non\nexit\n");
        ExpectLegalMoveAfter(out, "Computer's move: ", fen);
    }
}

// The protocol's edit mode words that set up a FEN placement: white's pieces, then black's.
std::string EditWords(const std::string& fen) {
    std::string white, black;
    int rank = 7, file = 0;
    for (char c : fen.substr(0, fen.find(' '))) {
        if (c == '/') {
            --rank;
            file = 0;
        } else if (c >= '1' && c <= '8') {
            file += c - '0';
        } else {
            const std::string word = std::string(1, char(std::toupper(c))) + char('a' + file) + char('1' + rank) + "\n";
            (std::isupper(static_cast<unsigned char>(c)) ? white : black) += word;
            ++file;
        }
    }
    return "edit\n#\n" + white + "c\n" + black + ".\n";
}

TEST(HardLimit, CrowdedPositionsGetALegalMoveUnderAOneSecondClock) {
    for (const char* fen : {NINE_QUEENS, FIFTEEN_QUEENS}) {
        const std::string out = RunEngine(
            fen, "xboard\nprotover 2\nnew\nforce\n" + EditWords(fen) + "level 40 0:01 0\ntime 100\notim 100\ngo\n");
        ExpectLegalMoveAfter(out, "\nmove ", fen);
    }
}

// A position command after go waits for a search with limits to finish, so the answer comes
// only when the search has stopped by itself (the end of input would stop it).
TEST(HardLimit, CrowdedPositionsGetALegalMoveUnderUci) {
    for (const char* mode : {"strong", "classic"}) {
        for (const char* fen : {NINE_QUEENS, FIFTEEN_QUEENS}) {
            SCOPED_TRACE(mode);
            const std::string out =
                RunEngine(fen, std::string("uci\nsetoption name SearchMode value ") + mode + "\nposition fen " + fen +
                                   "\ngo movetime 1000\nposition startpos\n");
            ExpectLegalMoveAfter(out, "bestmove ", fen);
        }
    }
}

}  // namespace
