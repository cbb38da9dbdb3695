// The console claims a repetition only for the very same position, through the real binary: a
// rook that went out and back gave up castling, so the knight shuffle after it repeats the
// position after the rook's return, not the start.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/support/engine_run.h"

namespace {

std::string Moves(int knight_cycles) {
    std::string moves = "a1a2\ne8e7\na2a1\ne7e8\n";
    for (int i = 0; i < knight_cycles; ++i) moves += "g1f3\ne8e7\nf3g1\ne7e8\n";
    return moves;
}

TEST(DrawClaim, CastlingGivenUpIsNoRepetition) {
    const struct {
        int knight_cycles;
        bool claimed;
    } cases[] = {{2, false}, {3, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.knight_cycles);
        const auto dir = kh_test::ScratchDir("draw-claim");
        std::ofstream(dir / "pos.fen") << "4k3/8/8/8/8/8/8/R3K1N1 w Q - 0 1\n";
        const kh_test::EngineRun run = kh_test::RunEngineIn(dir, "load\npos.fen\n" + Moves(c.knight_cycles) + "exit\n");
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out.find("1/2-1/2 {Draw by repetition}") != std::string::npos, c.claimed) << run.out;
        std::filesystem::remove_all(dir);
    }
}

}  // namespace
