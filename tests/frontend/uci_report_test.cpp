// Scores as UCI states them: centipawn-like units, or mates counted in moves from the root.
#include <gtest/gtest.h>

#include "frontend/uci_report.h"

namespace {

TEST(UciScore, MatesInMovesAndOtherScoresAsTheyAre) {
    struct Case {
        int score;
        const char* text;
    };
    const Case cases[] = {
        {9999, "mate 1"},    // mates at ply 1: the move played now
        {9997, "mate 2"},    // ply 3
        {9968, "mate 16"},   // ply 31, the last of the per-ply tables
        {-10000, "mate 0"},  // mated in the root position
        {-9998, "mate -1"},  // mated at ply 2, after our move and the reply
        {-9996, "mate -2"}, {0, "cp 0"}, {-35, "cp -35"}, {2500, "cp 2500"},
    };
    for (const Case& c : cases) EXPECT_EQ(UciScore(c.score), c.text) << c.score;
}

}  // namespace
