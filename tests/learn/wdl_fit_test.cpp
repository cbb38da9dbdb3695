// The win/draw/loss fit recovers a model it did not start from: positions drawn from a known
// model (results by its chances, scores and material spread as in games) give back that
// model's a and b wherever the positions lie, and a lower log loss than the start.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "learn/wdl/wdl_fit.h"

namespace {

int Outcome(const WdlModel& m, int score, int material, std::mt19937_64& rng) {
    const Wdl w = ScoreToWdl(m, score, material);
    const int draw = int(std::uniform_int_distribution<int>(0, 999)(rng));
    return draw < w.win ? WDL_WIN : draw < w.win + w.draw ? WDL_DRAW : WDL_LOSS;
}

TEST(WdlFit, RecoversTheModelThePositionsCameFrom) {
    // An endgame wins at a larger advantage than a full board, and the chances change more slowly.
    const WdlModel truth = {{-300, 800, -900, 600}, {-100, 300, -350, 250}};
    std::mt19937_64 rng(7);
    std::uniform_int_distribution<int> material(10, 78);
    std::normal_distribution<double> score(0, 250);
    WdlTally tally;
    for (int i = 0; i < 150000; ++i) {
        const int m = material(rng);
        const int s = 10 * int(std::lround(score(rng) / 10));  // fewer cells, a quicker fit
        AddToTally(tally, s, m, Outcome(truth, s, m, rng));
    }
    const std::vector<WdlCell> cells = TallyCells(tally);
    const WdlModel start = {{0, 0, 0, 150}, {0, 0, 0, 80}};
    const WdlModel fitted = FitWdl(cells, start, 1500, 3);
    EXPECT_LT(WdlLogLoss(fitted, cells), WdlLogLoss(start, cells));
    EXPECT_LE(WdlLogLoss(fitted, cells), WdlLogLoss(truth, cells) + 1e-3);
    for (const int m : {12, 24, 40, 58, 76}) {
        SCOPED_TRACE("material " + std::to_string(m));
        EXPECT_NEAR(WdlA(fitted, m), WdlA(truth, m), 15);
        EXPECT_NEAR(WdlB(fitted, m), WdlB(truth, m), 12);
    }
}

}  // namespace
