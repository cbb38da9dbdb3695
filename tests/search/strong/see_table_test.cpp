// The strong searcher's static exchange evaluation and its shared table, case by case: SEE
// decides which captures the move picker tries first and which the capture search skips (it is
// exact until the sign of the exchange is settled), and the table's replacement rules decide
// what a search finds again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/strong/game_position.h"
#include "board/strong/move_text.h"
#include "frontend/fen.h"
#include "search/score.h"
#include "search/strong/see.h"
#include "search/strong/table.h"
#include "tests/support/strong_board_fixture.h"

namespace kh_test {
namespace {

class StrongSee : public StrongBoardTest {};

TEST_F(StrongSee, ExchangesOnOneSquare) {
    struct Case {
        const char* name;
        const char* fen;
        const char* move;
        int gain;
    } cases[] = {
        {"a free pawn", "4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "e4d5", 100},
        {"a pawn for a pawn", "4k3/8/2p5/3p4/4P3/8/8/4K3 w - - 0 1", "e4d5", 0},
        {"a rook for a defended pawn", "4k3/8/2p5/3p4/8/8/8/3RK3 w - - 0 1", "d1d5", -400},
        {"the rook behind recaptures through the first", "3rk3/8/8/3p4/8/8/3R4/3RK3 w - - 0 1", "d2d5", 100},
        {"without the rook behind", "3rk3/8/8/3p4/8/8/3R4/4K3 w - - 0 1", "d2d5", -400},
        // Once neither side can turn the sign, the exchange is not played on: the queen's
        // recapture would make it -130, but the capture loses either way.
        {"the sign settled, the queen's recapture is not counted", "4k3/8/2p5/3p4/8/1B6/8/3QK3 w - - 0 1", "b3d5",
         -230},
        {"en passant", "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", 100},
        {"a quiet move onto a pawn's square", "4k3/8/8/4p3/8/1N6/8/4K3 w - - 0 1", "b3d4", -320},
        {"a quiet move to a safe square", "4k3/8/8/8/8/1N6/8/4K3 w - - 0 1", "b3d4", 0},
        {"a promotion no one can take", "4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8q", 850},
        {"a promotion the rook takes", "1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8q", -100},
        {"castling", "4k3/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", 0},
        {"Black's capture", "4k3/8/8/3p4/4P3/5P2/8/4K3 b - - 0 1", "d5e4", 0},
    };
    for (const Case& c : cases) {
        LoadFenText(c.fen);
        strong::LoadGamePosition(Board());
        const strong::Move16 m = strong::ParseMoveText(Board(), c.move);
        ASSERT_NE(m, strong::NO_MOVE) << c.name;
        EXPECT_EQ(strong::See(Board(), m), c.gain) << c.name;
    }
}

// A table of 1 MB (16384 buckets of four slots) of its own, given back as it was.
class StrongTable : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        saved_mb_ = strong::tt_mb;
        ASSERT_TRUE(strong::SetTableSize(1));
        strong::ClearTable();
    }
    void TearDown() override {
        strong::SetTableSize(saved_mb_);
        strong::ClearTable();
        EngineTest::TearDown();
    }
    static strong::TableEntry Found(std::uint64_t key) {
        strong::TableEntry e{};
        EXPECT_TRUE(strong::ProbeTable(key, e)) << key;
        return e;
    }
    // Keys of one bucket: the index is the key's low bits.
    static std::uint64_t InBucket(int n) { return 0x1234 + std::uint64_t(n) * strong::tt_bucket_count; }

private:
    int saved_mb_ = 0;
};

TEST_F(StrongTable, EntriesComeBackAsStored) {
    struct Case {
        std::uint16_t move;
        int score, eval, depth;
        Bound bound;
        int depth_read;  // depths are kept in 8 bits
    } cases[] = {
        {0x1234, 37, -12, 7, Bound::EXACT, 7},
        {0, -MATE_SCORE + 3, 4999, 0, Bound::UPPER, 0},
        {0xFFFF, MATE_SCORE - 1, -5000, 255, Bound::LOWER, 255},
        {77, 0, 0, 300, Bound::LOWER, 255},
        {78, -1, 1, -4, Bound::UPPER, 0},
    };
    std::uint64_t key = 0x9E3779B97F4A7C15ULL;
    for (const Case& c : cases) {
        key = key * 6364136223846793005ULL + 1442695040888963407ULL;
        strong::StoreTable(key, c.move, c.score, c.eval, c.depth, c.bound);
        const strong::TableEntry e = Found(key);
        EXPECT_EQ(e.move, c.move);
        EXPECT_EQ(e.score, c.score);
        EXPECT_EQ(e.eval, c.eval);
        EXPECT_EQ(e.depth, c.depth_read);
        EXPECT_EQ(e.bound, c.bound);
    }
    strong::TableEntry e{};
    EXPECT_FALSE(strong::ProbeTable(key ^ 1, e));
}

TEST_F(StrongTable, AShallowerBoundOfThisSearchKeepsTheDeeperEntry) {
    struct Case {
        const char* name;
        bool new_generation;  // the second store comes from a later search
        std::uint16_t move;
        int depth;
        Bound bound;
        std::uint16_t move_read;
        int depth_read;
    } cases[] = {
        {"a bound three plies shallower is dropped", false, 9, 7, Bound::UPPER, 5, 10},
        {"a bound two plies shallower replaces", false, 9, 8, Bound::LOWER, 9, 8},
        {"an exact score replaces at any depth", false, 9, 1, Bound::EXACT, 9, 1},
        {"a later search's bound replaces", true, 9, 2, Bound::UPPER, 9, 2},
        {"no move keeps the move known", false, 0, 9, Bound::LOWER, 5, 9},
    };
    for (const Case& c : cases) {
        strong::ClearTable();
        const std::uint64_t key = 0xABCDEF0123ULL;
        strong::StoreTable(key, 5, 10, 0, 10, Bound::LOWER);
        if (c.new_generation) strong::NewTableGeneration();
        strong::StoreTable(key, c.move, 20, 0, c.depth, c.bound);
        const strong::TableEntry e = Found(key);
        EXPECT_EQ(e.move, c.move_read) << c.name;
        EXPECT_EQ(e.depth, c.depth_read) << c.name;
    }
}

TEST_F(StrongTable, AFullBucketGivesUpItsLeastWorthEntry) {
    // Worth is the depth less 8 a search of age: the old deep entry outlasts a new shallow one.
    const int depths[] = {12, 3, 9, 6};
    for (int i = 0; i < 4; ++i) strong::StoreTable(InBucket(i), std::uint16_t(i + 1), 0, 0, depths[i], Bound::EXACT);
    strong::StoreTable(InBucket(4), 5, 0, 0, 4, Bound::EXACT);
    strong::TableEntry e{};
    EXPECT_FALSE(strong::ProbeTable(InBucket(1), e)) << "the shallowest goes";
    for (int i : {0, 2, 3, 4}) EXPECT_EQ(Found(InBucket(i)).move, i + 1);

    strong::NewTableGeneration();  // now the depth-12 entry is worth 4, the depth-4 one -4
    strong::StoreTable(InBucket(5), 6, 0, 0, 1, Bound::EXACT);
    EXPECT_FALSE(strong::ProbeTable(InBucket(4), e)) << "the least worth, counting age, goes";
    for (int i : {0, 2, 3, 5}) EXPECT_EQ(Found(InBucket(i)).move, i + 1);
}

TEST(StrongTableScores, MatesAreKeptRelativeToTheNode) {
    struct Case {
        int score, ply, stored;
    } cases[] = {
        {MATE_SCORE - 5, 3, MATE_SCORE - 2},  // mate 5 plies from the root is 2 from the node
        {-MATE_SCORE + 6, 4, -MATE_SCORE + 2},
        {123, 9, 123},
        {-MATE_BOUND + 1, 2, -MATE_BOUND + 1},  // no mate: left alone
    };
    for (const auto& c : cases) {
        EXPECT_EQ(strong::ScoreToTable(c.score, c.ply), c.stored) << c.score;
        EXPECT_EQ(strong::ScoreFromTable(c.stored, c.ply), c.score) << c.score;
    }
}

}  // namespace
}  // namespace kh_test
