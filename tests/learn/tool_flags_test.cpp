// The learning tools' command lines through their real binaries: a flag they do not know, a
// value that is not wholly a number or is out of range, and a flag without its value each stop
// the tool with the usage and name what was not understood, before any data is read; --help
// answers with the usage; a set too small to hold any position out says so.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "learn/data/training_file.h"
#include "learn/data/training_position.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/engine_run.h"

namespace {

struct BadFlags {
    const char* tool;
    const char* args;
    const char* message;
};

constexpr BadFlags bad_flags[] = {
    {KH_DATAGEN_TOOL, "--engine e --out o --games 0", "kestrelhaven-datagen: --games 0 is not understood"},
    {KH_DATAGEN_TOOL, "--engine e --out o --frobnicate 1", "kestrelhaven-datagen: --frobnicate 1 is not understood"},
    {KH_TRAIN_TOOL, "--data d --out o --epochs 3x", "kestrelhaven-train: --epochs 3x is not understood"},
    {KH_TRAIN_TOOL, "--data d --out o --king-buckets 3", "kestrelhaven-train: --king-buckets 3 is not understood"},
    {KH_TUNE_TOOL, "--data d --out o --rate", "kestrelhaven-tune: --rate is not understood"},
    {KH_TUNE_TOOL, "--data d --out o --result-share 1.5", "kestrelhaven-tune: --result-share 1.5 is not understood"},
    // These two were taken as 1 and 0 before: a fit of one byte, and no iterations.
    {KH_WDL_TOOL, "--data d --out o --bytes 1e6", "kestrelhaven-wdl: --bytes 1e6 is not understood"},
    {KH_WDL_TOOL, "--data d --out o --iterations ten", "kestrelhaven-wdl: --iterations ten is not understood"},
};

TEST(LearningToolFlags, AFlagNotUnderstoodStopsTheToolAndIsNamed) {
    const std::filesystem::path dir = kh_test::ScratchDir("tool-flags");
    for (const BadFlags& c : bad_flags) {
        SCOPED_TRACE(std::string(c.tool) + " " + c.args);
        const std::string command =
            "cd " + kh_test::Quote(dir.string()) + " && " + kh_test::Quote(c.tool) + " " + c.args + " 2> stderr.txt";
        const int raw = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(raw));
        EXPECT_EQ(WEXITSTATUS(raw), 2);
        const std::string err = kh_test::ReadAll(dir / "stderr.txt");
        EXPECT_EQ(err.substr(0, err.find('\n')), c.message);
        EXPECT_NE(err.find("\nusage: "), std::string::npos) << err;
        EXPECT_FALSE(std::filesystem::exists(dir / "o"));
    }
    std::filesystem::remove_all(dir);
}

// --help (or -h), also after other flags, prints the usage on standard output and ends with
// status 0, as a user who asks expects; before, the learning tools took it for a flag they
// did not understand (status 2). The book tool answers the same way.
TEST(LearningToolFlags, HelpPrintsTheUsageAndSucceeds) {
    const std::filesystem::path dir = kh_test::ScratchDir("tool-help");
    struct Case {
        const char* tool;
        const char* args;
        const char* usage;  // how the usage begins
    };
    const Case cases[] = {
        {KH_DATAGEN_TOOL, "--help", "usage: kestrelhaven-datagen --engine PATH"},
        {KH_DATAGEN_TOOL, "--games 4 -h", "usage: kestrelhaven-datagen --engine PATH"},
        {KH_TRAIN_TOOL, "--help", "usage: kestrelhaven-train (--selfplay MANIFEST"},
        {KH_TUNE_TOOL, "--data d --help", "usage: kestrelhaven-tune --data FILE"},
        {KH_WDL_TOOL, "-h", "usage: kestrelhaven-wdl --data FILE"},
        {KH_BOOK_TOOL, "--help", "usage: kestrelhaven-book build"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tool) + " " + c.args);
        const std::string command = "cd " + kh_test::Quote(dir.string()) + " && " + kh_test::Quote(c.tool) + " " +
                                    c.args + " > stdout.txt 2> stderr.txt";
        const int raw = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(raw));
        EXPECT_EQ(WEXITSTATUS(raw), 0);
        EXPECT_EQ(kh_test::ReadAll(dir / "stdout.txt").rfind(c.usage, 0), 0u) << kh_test::ReadAll(dir / "stdout.txt");
        EXPECT_EQ(kh_test::ReadAll(dir / "stderr.txt"), "");
    }
    std::filesystem::remove_all(dir);
}

// An engine that cannot be started (no such file, a file that is no program) ends the run with
// the reason and leaves no output file, nor an empty one, nor a progress file.
TEST(LearningToolFlags, DatagenWithAWrongEngineLeavesNoFile) {
    const std::filesystem::path dir = kh_test::ScratchDir("datagen-engine");
    for (const char* engine : {"/nonexistent/engine", "/etc/hostname"}) {
        SCOPED_TRACE(engine);
        const std::string command = "cd " + kh_test::Quote(dir.string()) + " && " + kh_test::Quote(KH_DATAGEN_TOOL) +
                                    " --engine " + engine + " --out data.khsp --games 2 --workers 1 2> stderr.txt";
        EXPECT_NE(std::system(command.c_str()), 0);
        EXPECT_NE(kh_test::ReadAll(dir / "stderr.txt").find(std::string("cannot start the engine ") + engine),
                  std::string::npos)
            << kh_test::ReadAll(dir / "stderr.txt");
        EXPECT_FALSE(std::filesystem::exists(dir / "data.khsp"));
        EXPECT_FALSE(std::filesystem::exists(dir / "data.khsp.progress"));
    }
    std::filesystem::remove_all(dir);
}

// The start and the positions after a few moves, each a few times: fewer than the first
// held-out block begins after (15 blocks of 4096).
class HeldOut : public kh_test::EngineTest {};

TEST_F(HeldOut, ASetTooSmallToHoldAnyOutSaysSoInsteadOfAnErrorOfZero) {
    const std::filesystem::path dir = kh_test::ScratchDir("held-out");
    std::vector<TrainingRecord> records;
    for (int i = 0; i < 8; ++i) {
        ply = 0;
        GenMoves();
        for (int j = first_move[0]; j < first_move[1] && records.size() < 40u * (i + 1); ++j) {
            if (!MakeMove(move_stack[j].move)) continue;
            records.push_back(PackPosition(CaptureBoard(10 * j - 100, j % 3)));
            TakeBack();
        }
        for (int j = first_move[0]; j < first_move[1]; ++j)
            if (MakeMove(move_stack[j].move)) break;
    }
    TrainingWriter writer;
    ASSERT_TRUE(OpenTrainingWriter(writer, (dir / "data.bin").string()));
    WriteRecords(writer, records);
    ASSERT_TRUE(CloseTrainingWriter(writer));
    const std::string count = std::to_string(records.size());
    struct Case {
        const char* tool;
        const char* name;
        const char* args;
        std::string message;
    };
    const Case cases[] = {
        {KH_TUNE_TOOL, "kestrelhaven-tune", "--epochs 2 --out w.h",
         "kestrelhaven-tune: nothing held out: the first held-out block begins after 61440 positions, and there "
         "are " +
             count + "; no held-out figures"},
        {KH_TUNE_TOOL, "kestrelhaven-tune", "--epochs 2 --hold-out 0 --out w.h",
         "kestrelhaven-tune: nothing held out (--hold-out 0), so no held-out figures"},
        {KH_TRAIN_TOOL, "kestrelhaven-train", "--epochs 1 --out n.nnue",
         "kestrelhaven-train: nothing held out: the first held-out block begins after 61440 positions, and there "
         "are " +
             count + "; no held-out figures"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.args);
        const std::string command = "cd " + kh_test::Quote(dir.string()) + " && " + kh_test::Quote(c.tool) +
                                    " --data data.bin " + c.args + " 2> stderr.txt";
        ASSERT_EQ(std::system(command.c_str()), 0) << kh_test::ReadAll(dir / "stderr.txt");
        const std::string err = kh_test::ReadAll(dir / "stderr.txt");
        EXPECT_NE(err.find(count + " positions to fit, 0 held out"), std::string::npos) << err;
        EXPECT_NE(err.find("\n" + c.message + "\n"), std::string::npos) << err;
        EXPECT_EQ(err.find("held out 0"), std::string::npos) << err;
        EXPECT_EQ(err.find("held-out loss"), std::string::npos) << err;
    }
    EXPECT_NE(kh_test::ReadAll(dir / "w.h").find(" epochs: nothing held out."), std::string::npos);
    std::filesystem::remove_all(dir);
}

}  // namespace
