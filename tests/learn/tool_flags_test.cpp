// The learning tools' command lines through their real binaries: a flag they do not know, a
// value that is not wholly a number or is out of range, and a flag without its value each stop
// the tool with the usage and name what was not understood, before any data is read.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>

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
    {KH_TRAIN_TOOL, "--data d --out o --mirror 2", "kestrelhaven-train: --mirror 2 is not understood"},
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

}  // namespace
