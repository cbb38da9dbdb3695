// The chances the engine reports with UCI_ShowWDL, from the fitted model: per mille summing to
// 1000, the mover's win chance rising with its score and mirrored by the loss chance of the
// negated score, level scores more likely drawn with less material left, and mates certain.
#include <gtest/gtest.h>

#include "board/board.h"
#include "search/score.h"
#include "search/wdl.h"

namespace {

TEST(Wdl, ChancesAreOrderedSymmetricAndSumToAThousand) {
    for (const int material : {4, 17, 30, 45, 62, 78, 90}) {
        SCOPED_TRACE("material " + std::to_string(material));
        Wdl last{0, 0, 1000};
        for (int score = -1500; score <= 1500; score += 25) {
            const Wdl w = ScoreToWdl(score, material);
            EXPECT_EQ(w.win + w.draw + w.loss, 1000) << score;
            EXPECT_GE(w.win, last.win) << score;
            EXPECT_LE(w.loss, last.loss) << score;
            const Wdl mirror = ScoreToWdl(-score, material);
            EXPECT_EQ(w.win, mirror.loss) << score;
            last = w;
        }
        const Wdl level = ScoreToWdl(0, material);
        EXPECT_EQ(level.win, level.loss);
    }
    // The engine's own games: a level endgame is drawn more often than a level opening.
    EXPECT_GT(ScoreToWdl(0, 20).draw, ScoreToWdl(0, 78).draw);
    // A pawn up wins more often with few pieces left than with every piece on the board.
    EXPECT_GT(ScoreToWdl(150, 20).win + ScoreToWdl(150, 20).draw, ScoreToWdl(150, 78).win + ScoreToWdl(150, 78).draw);
}

TEST(Wdl, MatesAreCertain) {
    const Wdl mating = ScoreToWdl(MATE_SCORE - 3, 40);
    EXPECT_EQ(mating.win, 1000);
    const Wdl mated = ScoreToWdl(4 - MATE_SCORE, 40);
    EXPECT_EQ(mated.loss, 1000);
}

TEST(Wdl, MaterialCountsBothSidesPieces) {
    NewGame(0);
    EXPECT_EQ(WdlMaterial(board), 78);  // 2 x (8 + 3 + 3 + 3 + 3 + 5 + 5 + 9)
}

}  // namespace
