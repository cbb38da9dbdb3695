// The hard time limit through the real binary: at the console with st 1, a crowded position
// whose first iteration alone would take minutes still gets a legal move. The bound on the run is
// the test's timeout, far above the limit; the test asserts what is played, not how fast.
#include <gtest/gtest.h>

#include <sys/wait.h>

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

// Runs the console on `input` in a fresh folder holding the position as pos.fen.
std::string RunConsole(const std::string& fen, const std::string& input) {
    const fs::path dir = fs::temp_directory_path() / ("kh-hard-limit-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "pos.fen") << fen << "\n";
    std::ofstream(dir / "in.txt") << input;
    const std::string command = "cd '" + dir.string() + "' && '" + KH_ENGINE + "' < in.txt > out.txt 2>&1";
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
    const std::string text = out.substr(at + marker.size(), out.find('\n', at) - at - marker.size());
    InitMoveTables();
    InitZobrist();
    LoadFenText(fen.c_str());
    EXPECT_NE(ParseMove(text.c_str()), 0u) << fen << ": " << text;
    EXPECT_EQ(out.find("(no legal moves)"), std::string::npos) << out;
}

TEST(HardLimit, CrowdedPositionsGetALegalMoveAtTheConsole) {
    for (const char* fen : {"rnbqkbnr/qqqqqqqq/8/8/8/8/QQQQQQQQ/RNBQKBNR w - - 0 1",
                            "qqqqkqqq/qqqqqqqq/8/8/8/8/QQQQQQQQ/QQQQKQQQ w - - 0 1"}) {
        const std::string out = RunConsole(fen, "load\npos.fen\nst 1\non\nexit\n");
        ExpectLegalMoveAfter(out, "Computer's move: ", fen);
    }
}

}  // namespace
