// The play binary copied alone into an empty folder, as users install engines into a GUI's
// folder: it starts with the settings and the book built into it, says so without a "not
// found" (xboard takes any for a failed start) and plays its book under xboard. Beside its
// files it prints the start-up lines it always printed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/engine_run.h"

namespace fs = std::filesystem;

namespace {

using kh_test::Quote;
using kh_test::ReadAll;
using kh_test::ScratchDir;

struct LoneRun {
    std::string out;
    int status;
};

LoneRun PlayIn(const fs::path& dir, const std::string& input) {
    fs::copy_file(KH_PLAY_ENGINE, dir / "kestrelhaven", fs::copy_options::overwrite_existing);
    std::ofstream(dir / "session.in") << input;
    const std::string command =
        "cd " + Quote(dir.string()) + " && timeout 60 ./kestrelhaven < session.in > stdout.txt 2> stderr.txt";
    const int raw = std::system(command.c_str());
    return LoneRun{ReadAll(dir / "stdout.txt"), WIFEXITED(raw) ? WEXITSTATUS(raw) : -1};
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(LoneEngine, StartsWithItsBuiltInBookAndPlaysIt) {
    const fs::path dir = ScratchDir("lone");
    ASSERT_FALSE(dir.empty());
    const LoneRun run = PlayIn(dir, "xboard\nprotover 2\nnew\ngo\nquit\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_FALSE(Has(run.out, "not found")) << run.out;
    EXPECT_TRUE(Has(run.out, "No kestrelhaven_5_00.ini file found - using the settings built into the engine.\n"))
        << run.out;
    EXPECT_TRUE(Has(run.out, "Using the copy of iccf10k.khv built into the engine.\nOpenning book memory allocated.\n"))
        << run.out;
    EXPECT_TRUE(Has(run.out, "Opening book iccf10k.khv loaded!\n")) << run.out;
    // A book move comes without thinking lines, after the book's own line.
    const std::size_t move = run.out.find("\nmove ");
    ASSERT_NE(move, std::string::npos) << run.out;
    const std::size_t line_start = run.out.rfind('\n', move - 1);
    EXPECT_EQ(run.out.compare(line_start + 1, 14, "Choosing move "), 0) << run.out;
    // The built-in files are read from a temporary stream, not written beside the engine.
    int files = 0;
    for (const auto& entry : fs::directory_iterator(dir))
        files += entry.path().filename() != "stdout.txt" && entry.path().filename() != "stderr.txt" &&
                 entry.path().filename() != "session.in";
    EXPECT_EQ(files, 1);
    fs::remove_all(dir);
}

// With its files beside it the engine reads them and says nothing of the built-in copies.
TEST(LoneEngine, FilesBesideItComeFirst) {
    const fs::path dir = ScratchDir("lone-files");
    ASSERT_FALSE(dir.empty());
    const fs::path play = fs::path(KH_PLAY_ENGINE).parent_path();
    fs::copy_file(play / "iccf10k.khv", dir / "iccf10k.khv");
    std::ofstream(dir / "kestrelhaven_5_00.ini") << "#TRANSPOSITION_TABLE_MEMORY_MB 8\n";
    const LoneRun run = PlayIn(dir, "quit\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(Has(run.out,
                    "kestrelhaven_5_00.ini found. Loading engine attributes.\n"
                    "Transposition table memory allocated.\n"
                    "Table size: 333333\tTable memory footprint: 8 MB\n"
                    "Openning book memory allocated.\n"))
        << run.out;
    EXPECT_TRUE(Has(run.out, "Opening book iccf10k.khv loaded!\n")) << run.out;
    EXPECT_FALSE(Has(run.out, "built into")) << run.out;
    fs::remove_all(dir);
}

}  // namespace
