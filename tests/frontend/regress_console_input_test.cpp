// Console sessions that once broke the engine, replayed word for word through the console loop.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "board/board.h"
#include "board/zobrist.h"
#include "frontend/console.h"
#include "frontend/input.h"
#include "tests/support/engine_fixture.h"

namespace {

class ConsoleInputRegress : public kh_test::EngineTest {
protected:
    void SetUp() override {
        kh_test::EngineTest::SetUp();
        settings.think_depth_cap = 2;
        saved_max_depth_ = settings.max_depth;
        settings.max_depth = 2;
    }
    void TearDown() override {
        settings.max_depth = saved_max_depth_;
        kh_test::EngineTest::TearDown();
    }

    // Runs the words through the console until the end of the text; returns what it printed.
    static std::string Run(std::string words) {
        std::FILE* in = fmemopen(words.data(), words.size(), "r");
        EXPECT_NE(in, nullptr);
        SetInputStream(in);
        ::testing::internal::CaptureStdout();
        ConsoleLoop();
        const std::string out = ::testing::internal::GetCapturedStdout();
        SetInputStream(nullptr);
        std::fclose(in);
        return out;
    }

private:
    int saved_max_depth_ = 0;
};

// A drop after a move, then undo: the take-back put the key recorded before the drop back over
// the edited board, and the engine's first move then failed the key check in MakeMove.
TEST_F(ConsoleInputRegress, DropAfterMoveThenUndoThenEngineMoves) {
    const std::string out = Run("e4 P@a7 undo on\n");
    EXPECT_EQ(hash, ComputeHash());
    EXPECT_NE(out.find("Computer's move:"), std::string::npos) << out;
    // The drop starts the history: undo has nothing below it to take back.
    EXPECT_EQ(board[28].piece, PAWN);
    EXPECT_EQ(board[48].color, WHITE);
}

}  // namespace
