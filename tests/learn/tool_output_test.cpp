// What the learning tools read and write, through their real binaries: records that are no
// position (an all-zero record unpacks as an empty board) are skipped and counted by the one
// reader every tool streams through, a file that is not there is named with the reason, and an
// output is replaced whole or not at all, the old one kept when the write fails.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/movegen.h"
#include "learn/data/training_file.h"
#include "learn/data/training_position.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/engine_run.h"

namespace {

using kh_test::Quote;
using kh_test::ReadAll;

struct Ran {
    int status;
    std::string err;
};

class ToolOutput : public kh_test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        dir_ = kh_test::ScratchDir("tool-output");
    }
    void TearDown() override {
        std::filesystem::remove_all(dir_);
        EngineTest::TearDown();
    }
    // The positions after each first move, with made-up scores and results.
    void WriteRecords(const std::string& name, int zero_records) {
        std::vector<TrainingRecord> records;
        ply = 0;
        GenMoves();
        for (int j = first_move[0]; j < first_move[1]; ++j) {
            if (!MakeMove(move_stack[j].move)) continue;
            records.push_back(PackPosition(CaptureBoard(10 * j - 100, j % 3)));
            TakeBack();
        }
        for (int i = 0; i < zero_records; ++i) records.insert(records.begin() + 3 * i, TrainingRecord{});
        TrainingWriter writer;
        ASSERT_TRUE(OpenTrainingWriter(writer, (dir_ / name).string()));
        ::WriteRecords(writer, records);
        ASSERT_TRUE(CloseTrainingWriter(writer));
    }
    // `limits` is shell text run first in the tool's own shell (a ulimit). Its standard error
    // goes through a pipe, which a file size limit does not cut.
    Ran Tool(const char* tool, const std::string& args, const std::string& limits = "") {
        const std::string command = "cd " + Quote(dir_.string()) + " && { (" + limits + " exec " + Quote(tool) + " " +
                                    args + " 2>&1 >/dev/null); echo $? > status.txt; } | cat > stderr.txt";
        if (std::system(command.c_str()) != 0) return Ran{-1, ""};
        return Ran{std::atoi(ReadAll(dir_ / "status.txt").c_str()), ReadAll(dir_ / "stderr.txt")};
    }
    bool TemporaryFilesLeft() const {
        for (const auto& entry : std::filesystem::directory_iterator(dir_))
            if (entry.path().filename().string().find(".tmp") != std::string::npos) return true;
        return false;
    }
    std::filesystem::path dir_;
};

struct ToolCase {
    const char* tool;
    const char* name;
    const char* args;  // besides --data and --out
    const char* out;
    const char* skipped;  // how the tool counts the skipped records
};

const ToolCase tools[] = {
    {KH_TUNE_TOOL, "kestrelhaven-tune", "--epochs 1 --hold-out 0", "w.h", "data.bin: 5 records skipped"},
    {KH_WDL_TOOL, "kestrelhaven-wdl", "--iterations 5", "wdl.h", "data.bin: 5 records skipped"},
    {KH_TRAIN_TOOL, "kestrelhaven-train", "--epochs 1 --hold-out 0", "n.nnue", ", 5 skipped, "},
};

// All-zero records were fitted as positions without kings ("100663296 positions" of a 3 GB
// zero file, status 0): they are skipped and counted, and a file of nothing else has no
// positions.
TEST_F(ToolOutput, RecordsThatAreNoPositionAreSkippedAndCounted) {
    WriteRecords("data.bin", 5);
    std::ofstream(dir_ / "zeros.bin", std::ios::binary) << std::string(32 * 64, '\0');
    for (const ToolCase& c : tools) {
        SCOPED_TRACE(c.name);
        const Ran mixed = Tool(c.tool, std::string(c.args) + " --data data.bin --out " + c.out);
        EXPECT_EQ(mixed.status, 0) << mixed.err;
        EXPECT_NE(mixed.err.find(c.skipped), std::string::npos) << mixed.err;
        const Ran zeros = Tool(c.tool, std::string(c.args) + " --data zeros.bin --out zeros.out");
        EXPECT_EQ(zeros.status, 1) << zeros.err;
        EXPECT_FALSE(std::filesystem::exists(dir_ / "zeros.out"));
    }
}

// A file that is not there is named with the reason (the tuner said "no positions in" it).
TEST_F(ToolOutput, AMissingFileCannotBeRead) {
    for (const ToolCase& c : tools) {
        SCOPED_TRACE(c.name);
        const Ran ran = Tool(c.tool, std::string(c.args) + " --data nothere.bin --out o");
        EXPECT_EQ(ran.status, 1);
        EXPECT_EQ(ran.err, std::string(c.name) + ": cannot read nothere.bin: No such file or directory\n");
    }
}

// The output is written beside it and renamed over it only once every byte is on disk: a full
// disk (here a file size limit of 1 kB) left a 4,096-byte partial where the old output was, and
// kestrelhaven-wdl reported success on /dev/full.
TEST_F(ToolOutput, AFailedWriteKeepsTheOldOutput) {
    WriteRecords("data.bin", 0);
    struct Case {
        const ToolCase& tool;
        const char* limits;
        const char* out;
    };
    const Case cases[] = {
        {tools[0], "ulimit -f 1;", "w.h"},
        {tools[2], "ulimit -f 1;", "n.nnue"},
        {tools[1], "", "/dev/full"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tool.name) + " " + c.limits + " " + c.out);
        const bool device = c.out[0] == '/';
        if (!device) std::ofstream(dir_ / c.out) << "previous";
        const Ran ran = Tool(c.tool.tool, std::string(c.tool.args) + " --data data.bin --out " + c.out, c.limits);
        EXPECT_EQ(ran.status, 1) << ran.err;
        EXPECT_NE(ran.err.find(std::string(c.tool.name) + ": cannot write " + c.out), std::string::npos) << ran.err;
        if (!device) {
            EXPECT_EQ(ReadAll(dir_ / c.out), "previous");
        }
        EXPECT_FALSE(TemporaryFilesLeft());
    }
}

}  // namespace
