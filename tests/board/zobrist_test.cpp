// The keys are part of the book file format: their values must never drift.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "board/random.h"
#include "tests/support/board_test_util.h"

namespace {

using namespace board_test;

class ZobristTest : public BoardFixture {};

TEST_F(ZobristTest, GeneratorFollowsTheFixedRule) {
    SeedRand(12345);
    const int expected[] = {7584, 19164, 25795, 22125, 5828};
    for (int want : expected) EXPECT_EQ(Rand(), want);
    InitZobrist();  // leave the keys as every other test expects them
}

TEST_F(ZobristTest, KeysDrawnInTheFixedOrderAfterReseeding) {
    // Some other use of the generator before the keys are built must not change them.
    SeedRand(999);
    Rand();
    InitZobrist();
    EXPECT_EQ(zobrist_piece[PAWN][WHITE][0], 0x4ACDB930E56E1DA0ULL);
    EXPECT_EQ(zobrist_side, 0xA7143C4D88DCCC9AULL);
    // Rand64 folds five 15-bit draws; only the low four bits of the fifth survive the shift.
    SeedRand(12345);
    EXPECT_EQ(Rand64(), 7584ULL ^ (19164ULL << 15) ^ (25795ULL << 30) ^ (22125ULL << 45) ^ (5828ULL << 60));
}

TEST_F(ZobristTest, PositionKeys) {
    EXPECT_EQ(hash, 0x5B28478314A5305EULL);
    EXPECT_EQ(ComputeHash(), 0x5B28478314A5305EULL);
    ASSERT_EQ(MakeMove(M("e2", "e4", MOVE_PAWN | MOVE_PAWN_DOUBLE)), 1);
    EXPECT_EQ(hash, 0x5B61F487B1D62AB2ULL);
}

TEST_F(ZobristTest, SideToMoveOnlyFlipsTheSideKey) {
    const std::uint64_t white = ComputeHash();
    side = BLACK;
    xside = WHITE;
    EXPECT_EQ(ComputeHash() ^ white, zobrist_side);
}

TEST_F(ZobristTest, EveryStateTermEntersOnce) {
    // An empty board still has exactly one en-passant and one castling term.
    ClearBoard();
    castle = 0;
    ep = NO_SQUARE;
    EXPECT_EQ(ComputeHash(), zobrist_ep[64] ^ zobrist_castle[0]);
    ep = Sq("e3");
    castle = CASTLE_WQ | CASTLE_BK;
    SetSquare(Sq("h8"), KING, BLACK);
    EXPECT_EQ(ComputeHash(), zobrist_ep[20] ^ zobrist_castle[6] ^ zobrist_piece[KING][BLACK][63]);
}

TEST_F(ZobristTest, KeysAreDistinct) {
    // A repeated key would make two different positions collide on every probe.
    std::vector<std::uint64_t> keys;
    for (int p = PAWN; p <= KING; ++p)
        for (int c = WHITE; c <= BLACK; ++c)
            for (int sq = 0; sq < 64; ++sq) keys.push_back(zobrist_piece[p][c][sq]);
    keys.insert(keys.end(), zobrist_ep.begin(), zobrist_ep.end());
    keys.insert(keys.end(), zobrist_castle.begin(), zobrist_castle.end());
    keys.push_back(zobrist_side);
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end());
    EXPECT_EQ(keys.size(), 768u + 65u + 16u + 1u);
}

}  // namespace
