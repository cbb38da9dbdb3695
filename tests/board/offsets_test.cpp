// The ray tables: their contents and their order, which fixes the order of generated moves.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "tests/support/board_test_util.h"

namespace {

using namespace board_test;

// Checks move_table, indexed by piece, square, ray and step, in two independent ways. Hand-written
// rays pin chosen edge and corner cases, then a full sweep recomputes the entries from file and
// rank directions. Squares count from a1 as 0 along the rank, so one rank up adds 8, and a step
// past the end of a ray holds the off-board marker.
constexpr int X = OFF_BOARD;

struct Case {
    int piece;
    const char* from;
    int ray;
    // Seven steps are the longest ray possible on eight files or ranks. Shorter rays are padded
    // with X to the end: the bishop on d4, square 27, going up and right gives 36, 45, 54, 63 and
    // then three X.
    std::array<int, 7> steps;
};

class MoveTables : public BoardFixture {};

TEST_F(MoveTables, RaysFromEdgesAndCorners) {
    const Case cases[] = {
        {ROOK, "a1", 0, {1, 2, 3, 4, 5, 6, 7}},
        {ROOK, "a1", 1, {X, X, X, X, X, X, X}},
        {ROOK, "a1", 2, {8, 16, 24, 32, 40, 48, 56}},
        {ROOK, "a1", 3, {X, X, X, X, X, X, X}},
        {BISHOP, "d4", 0, {36, 45, 54, 63, X, X, X}},
        {BISHOP, "d4", 1, {34, 41, 48, X, X, X, X}},
        {BISHOP, "d4", 2, {18, 9, 0, X, X, X, X}},
        {BISHOP, "d4", 3, {20, 13, 6, X, X, X, X}},
        {KNIGHT, "g1", 0, {X, X, X, X, X, X, X}},
        {KNIGHT, "g1", 2, {12, X, X, X, X, X, X}},
        {KNIGHT, "g1", 4, {23, X, X, X, X, X, X}},
        {KNIGHT, "g1", 5, {21, X, X, X, X, X, X}},
        {KNIGHT, "g1", 6, {X, X, X, X, X, X, X}},
        {KNIGHT, "a1", 0, {10, X, X, X, X, X, X}},
        {KNIGHT, "a1", 4, {17, X, X, X, X, X, X}},
        {KING, "e1", 0, {5, X, X, X, X, X, X}},
        {KING, "e1", 3, {X, X, X, X, X, X, X}},
        {KING, "e1", 6, {X, X, X, X, X, X, X}},
        {KING, "e1", 7, {X, X, X, X, X, X, X}},
        {KING, "e1", 5, {11, X, X, X, X, X, X}},
        {QUEEN, "h8", 1, {62, 61, 60, 59, 58, 57, 56}},
        {QUEEN, "h8", 3, {55, 47, 39, 31, 23, 15, 7}},
        {QUEEN, "h8", 6, {54, 45, 36, 27, 18, 9, 0}},
        {QUEEN, "h8", 0, {X, X, X, X, X, X, X}},
        {QUEEN, "h8", 4, {X, X, X, X, X, X, X}},
        // A ray that leaves on one edge must not come back on the opposite one.
        {ROOK, "h4", 0, {X, X, X, X, X, X, X}},
        {QUEEN, "a5", 5, {X, X, X, X, X, X, X}},
        {BISHOP, "b7", 1, {56, X, X, X, X, X, X}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, piece_char[c.piece]) + c.from + " ray " + std::to_string(c.ray));
        for (int k = 0; k < 7; ++k) EXPECT_EQ(move_table[c.piece][Sq(c.from)][c.ray][k], c.steps[k]) << "step " << k;
    }
}

// Every entry against the direction table: leapers stop after one step, sliders run to the
// edge, and the squares along a ray follow one another without wrapping round the board.
TEST_F(MoveTables, EveryRayMatchesItsDirection) {
    struct Dir {
        int df, dr;
    };
    // The position in the array is the ray number. Swapping two entries would describe the same
    // moves but fail against the table.
    const Dir knight[8] = {{2, 1}, {2, -1}, {-2, 1}, {-2, -1}, {1, 2}, {-1, 2}, {-1, -2}, {1, -2}};
    // Straight lines come first so that one array serves three pieces: the rook's four rays stop
    // before the diagonals, while queen and king use all eight.
    const Dir lines[8] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
    const Dir diagonals[4] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
    for (int piece = KNIGHT; piece <= KING; ++piece) {
        for (int sq = 0; sq < 64; ++sq) {
            for (int ray = 0; ray < ray_count[piece]; ++ray) {
                const Dir d = piece == KNIGHT ? knight[ray] : piece == BISHOP ? diagonals[ray] : lines[ray];
                const int reach = (piece == KNIGHT || piece == KING) ? 1 : 7;
                for (int k = 1; k <= 7; ++k) {
                    // File and rank advance separately, so leaving the board shows up. From h4,
                    // square 31, one step right gives file 8, which is rejected; adding 1 to the
                    // square number would land on 32, which is a5.
                    const int f = File(sq) + k * d.df, r = Rank(sq) + k * d.dr;
                    // Once a ray has left the board it cannot return, because each further step
                    // moves the same way; the rest of its entries must therefore be X.
                    const bool on = k <= reach && f >= 0 && f < 8 && r >= 0 && r < 8;
                    // k counts steps from 1 while the table counts from 0. The first mismatch ends
                    // the test, so a broken table does not report thousands of entries.
                    ASSERT_EQ(move_table[piece][sq][ray][k - 1], on ? f + 8 * r : X)
                        << piece_char[piece] << SquareName(sq) << " ray " << ray << " step " << k - 1;
                }
            }
        }
    }
    // The sweep takes its bounds from ray_count, and a count that was too small would merely skip
    // rays. These fixed numbers close that gap and confirm that pawns have no rays here.
    EXPECT_EQ(ray_count[EMPTY], 0);
    EXPECT_EQ(ray_count[PAWN], 0);
    EXPECT_EQ(ray_count[KNIGHT], 8);
    EXPECT_EQ(ray_count[BISHOP], 4);
    EXPECT_EQ(ray_count[ROOK], 4);
    EXPECT_EQ(ray_count[QUEEN], 8);
    EXPECT_EQ(ray_count[KING], 8);
}

}  // namespace
