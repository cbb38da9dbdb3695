// The data generator through its real binary and the real engine: the same games from a run
// that stops and resumes as from one run, and only quiet positions with the game's result.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "board/attack.h"
#include "board/board.h"
#include "learn/data/training_file.h"
#include "learn/datagen/adjudication.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/engine_run.h"

namespace {

using kh_test::Quote;
using kh_test::ReadAll;

int Generate(const std::filesystem::path& out, int games, int workers) {
    const std::string command = std::string(KH_DATAGEN_TOOL) + " --engine " + Quote(KH_ENGINE) + " --out " +
                                Quote(out.string()) + " --games " + std::to_string(games) + " --workers " +
                                std::to_string(workers) + " --nodes 600 --seed 7 2>/dev/null";
    return std::system(command.c_str());
}

class DatagenTest : public kh_test::EngineTest {};

TEST_F(DatagenTest, AResumedRunWritesTheSameFileAsOneRun) {
    const std::filesystem::path dir = kh_test::ScratchDir("datagen");
    const std::filesystem::path whole = dir / "whole.bin", resumed = dir / "resumed.bin";
    ASSERT_EQ(Generate(whole, 6, 3), 0);
    ASSERT_EQ(Generate(resumed, 2, 1), 0);
    // An interrupted run leaves bytes the progress file does not count; they are dropped.
    std::filesystem::resize_file(resumed, std::filesystem::file_size(resumed) + 7);
    ASSERT_EQ(Generate(resumed, 6, 2), 0);

    const std::string bytes = ReadAll(whole);
    ASSERT_GT(bytes.size(), 6u * 20 * TRAINING_RECORD_BYTES);
    EXPECT_EQ(bytes, ReadAll(resumed));
    EXPECT_EQ(ReadAll(whole.string() + ".progress"), "games 6\nbytes " + std::to_string(bytes.size()) + "\n");

    long long skipped = 0;
    for (const TrainingPosition& p : ReadTrainingFile(whole.string(), skipped)) {
        PlaceOnBoard(p);
        ASSERT_FALSE(InCheck(side));
        ASSERT_LE(p.result, RESULT_WHITE_WINS);
        ASSERT_LT(p.score, 32000);
        ASSERT_GT(p.score, -32000);
    }
    EXPECT_EQ(skipped, 0);
    std::filesystem::remove_all(dir);
}

TEST_F(DatagenTest, ARunThatHasItsGamesOrAForeignFileChangesNothing) {
    const std::filesystem::path dir = kh_test::ScratchDir("datagen");
    const std::filesystem::path out = dir / "data.bin";
    ASSERT_EQ(Generate(out, 1, 1), 0);
    const std::string before = ReadAll(out);
    EXPECT_EQ(Generate(out, 1, 4), 0);
    EXPECT_EQ(ReadAll(out), before);
    // Data without a progress file is some other run's: not to be overwritten or extended.
    std::filesystem::remove(out.string() + ".progress");
    EXPECT_NE(Generate(out, 2, 1), 0);
    EXPECT_EQ(ReadAll(out), before);
    std::filesystem::remove_all(dir);
}

struct AdjudicationCase {
    const char* what;
    std::vector<int> scores;  // from White's view, one per ply from ply 1
    int expected;             // after the last score
};

TEST(Adjudication, DecidesOnlyOnAgreedRuns) {
    AdjudicationRules rules;
    rules.draw_after_ply = 6;
    rules.max_plies = 30;
    const AdjudicationCase cases[] = {
        {"four plies past the win score", {1000, 1200, 1000, 1500}, RESULT_WHITE_WINS},
        {"Black's win", {-1000, -1200, -1000, -1500}, RESULT_BLACK_WINS},
        {"a run broken by one ply", {1000, 1200, 999, 1500, 1000}, NOT_ADJUDICATED},
        {"a run that changes side", {1000, 1200, -1000, -1500}, NOT_ADJUDICATED},
        {"level scores too early", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, NOT_ADJUDICATED},
        {"level for twelve plies", {0, 5, -5, 10, -10, 0, 0, 0, 0, 0, 0, 0}, RESULT_DRAW},
        {"a level run broken", {0, 5, -5, 10, -11, 0, 0, 0, 0, 0, 0, 0}, NOT_ADJUDICATED},
        {"the longest game",
         {50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50,
          50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50},
         RESULT_DRAW},
    };
    for (const AdjudicationCase& c : cases) {
        Adjudicator a;
        int result = NOT_ADJUDICATED;
        for (std::size_t i = 0; i < c.scores.size(); ++i) {
            ASSERT_EQ(result, NOT_ADJUDICATED) << c.what << ": decided before ply " << i + 1;
            result = Adjudicate(a, rules, int(i + 1), c.scores[i]);
        }
        EXPECT_EQ(result, c.expected) << c.what;
    }
}

}  // namespace
