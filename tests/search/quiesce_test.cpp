// The capture search at the leaves: stand pat, the capture budget, and captures that are not legal.
#include <algorithm>

#include "eval/eval.h"
#include "tests/support/engine_fixture.h"

namespace kh_test {
namespace {

constexpr int FULL = INFINITE_SCORE;

class Quiescence : public EngineTest {
protected:
    // The static score of the loaded position, for comparing with what the search returns.
    int Load(const char* fen) {
        LoadFenText(fen);
        FreshSearch();
        return Evaluate();
    }
};

constexpr const char* KIWIPETE = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";

struct Window {
    int alpha_offset, beta_offset;  // relative to the static score
    int qdepth;
    int result_offset;
    int qnodes;  // exact count; -1 means more than one
};

TEST_F(Quiescence, StandPatAndBudget) {
    // A position full of captures: whenever stand pat or the budget decides, none is searched.
    const Window cases[] = {
        {-100, 0, 50, 0, 1},        // static score at beta: beta
        {-200, -100, 50, -100, 1},  // above beta: beta, not the score
        {10, 20, 0, 0, 1},          // no budget: the raw score below the window
        {-20, -10, 0, 0, 1},        // ... and above it
        {-20, -10, -3, 0, 1},
    };
    for (const auto& c : cases) {
        const int e = Load(KIWIPETE);
        EXPECT_EQ(Quiesce(e + c.alpha_offset, e + c.beta_offset, c.qdepth), e + c.result_offset)
            << c.alpha_offset << " " << c.beta_offset << " " << c.qdepth;
        EXPECT_EQ(qnodes, c.qnodes);
        EXPECT_EQ(ply, 0);
    }
    // With room and a window above the static score the captures are searched.
    const int e = Load(KIWIPETE);
    Quiesce(e - 1, FULL, 50);
    EXPECT_GT(qnodes, 1);
}

TEST_F(Quiescence, WithoutCapturesTheLargerOfAlphaAndTheScore) {
    struct Case {
        int alpha, beta, result;
    } cases[] = {{-500, 500, 0}, {10, 500, 10}, {-500, -10, -10}, {0, 1, 0}};
    for (const auto& c : cases) {
        Load(START_FEN);
        EXPECT_EQ(Quiesce(c.alpha, c.beta, 50), c.result);
        EXPECT_EQ(qnodes, 1);
    }
}

TEST_F(Quiescence, ExhaustedBudgetDoesNotCountAsDepth) {
    Load(KIWIPETE);
    const std::uint32_t nxf7 = ParseMove("e5f7");  // also generates the ply-0 list
    ply = 0;
    ASSERT_EQ(MakeMove(MoveFromId(nxf7)), 1);
    ASSERT_EQ(ply, 1);
    max_ply_reached = 0;
    Quiesce(-FULL, FULL, 0);
    EXPECT_EQ(max_ply_reached, 0);
    Quiesce(-FULL, FULL, 1);
    EXPECT_GE(max_ply_reached, 1);
    TakeBack();
    ply = 0;
}

TEST_F(Quiescence, PinnedCaptureIsNeverSearched) {
    // Nd2xe4 would win the queen, but the knight is pinned to its king by the bishop on b4.
    const int pinned = Load("7k/8/8/8/1b2q3/8/3NP3/4K3 w - - 0 1");
    EXPECT_EQ(Quiesce(-FULL, FULL, 50), pinned);
    EXPECT_EQ(qnodes, 1);
    EXPECT_EQ(max_ply_reached, 0);
    // Control: with the bishop off the diagonal the capture is found.
    const int free = Load("7k/b7/8/8/4q3/8/3NP3/4K3 w - - 0 1");
    EXPECT_GT(Quiesce(-FULL, FULL, 50), free + 900);
    EXPECT_EQ(qnodes, 2);
    EXPECT_EQ(max_ply_reached, 1);
}

TEST_F(Quiescence, SideInCheckStandsPat) {
    // White is in check from the rook but a queen up; no evasion is searched.
    const int e = Load("4r2k/8/8/8/8/8/8/3QK3 w - - 0 1");
    EXPECT_GT(e, 300);
    EXPECT_EQ(Quiesce(-FULL, FULL, 50), e);
    EXPECT_EQ(qnodes, 1);
    EXPECT_EQ(Quiesce(-FULL, e, 50), e);
}

TEST_F(Quiescence, ExchangeIsResolved) {
    // Rxd5 exd5: the rook wins the queen and is lost to the pawn. The result is the best of
    // standing pat and the exchange, from the three static scores along the line.
    const int before = Load("4k3/8/4p3/8/8/8/8/3RK3 w - - 0 1");  // no capture: a control
    EXPECT_EQ(Quiesce(-FULL, FULL, 50), before);

    LoadFenText("4k3/8/4p3/3R4/8/8/8/4K3 b - - 0 1");
    const int after_rxd5 = Evaluate();  // Black to move
    LoadFenText("4k3/8/8/3p4/8/8/8/4K3 w - - 0 1");
    const int after_exd5 = Evaluate();  // White to move
    const int e0 = Load("4k3/8/4p3/3q4/8/8/8/3RK3 w - - 0 1");
    const int black_view = std::max(after_rxd5, -after_exd5);
    EXPECT_EQ(Quiesce(-FULL, FULL, 50), std::max(e0, -black_view));
    EXPECT_EQ(qnodes, 3);
    EXPECT_EQ(max_ply_reached, 2);
    EXPECT_EQ(ply, 0);
}

}  // namespace
}  // namespace kh_test
