// The one engine fixture of the tests, whatever their folder: tables built, one table allocated
// for the whole run, a new game, no book and limits that never cut a fixed-depth search short;
// the limits are put back afterwards. Folders add their own helpers on top of it.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/board.h"
#include "board/movegen.h"
#include "board/notation.h"
#include "board/offsets.h"
#include "board/zobrist.h"
#include "frontend/fen.h"
#include "search/classic/search.h"
#include "search/classic/tt.h"
#include "search/think.h"

namespace kh_test {

inline constexpr const char* START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitMoveTables();
        InitZobrist();
        if (!tt_table) {
            settings.table_mb = 4;
            ::testing::internal::CaptureStdout();
            AllocTT();
            ::testing::internal::GetCapturedStdout();
        }
        saved_ = settings;
        settings.use_book = false;
        settings.max_time = 1000000000;
        settings.think_depth_cap = MAX_PLY;
        NewGame(1);
    }

    void TearDown() override {
        settings = saved_;
        abort_search = false;
        NewGame(1);
    }

    // The state Think establishes before its first iteration, for calling Search directly.
    static void FreshSearch() {
        ResetSearch();
        follow_pv = 0;
        start_time = 0;
        stop_time = 0xFFFFFFFFu;
        iteration_limit = 0xFFFFFFFFu;
        node_budget = INT64_MAX;
    }

    // Plays coordinate moves from the current position, as the console does.
    static void Play(const std::vector<const char*>& moves) {
        for (const char* text : moves) {
            ply = 0;
            const std::uint32_t id = ParseMove(text);
            ASSERT_NE(id, 0u) << text;
            ASSERT_EQ(MakeMove(MoveFromId(id)), 1) << text;
        }
        ply = 0;
    }

    static std::string Text(std::uint32_t id) { return id ? MoveToText(id) : "-"; }

private:
    Settings saved_;
};

}  // namespace kh_test
