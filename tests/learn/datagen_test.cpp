// The data generator through its real binary and the real engine: the same games from a run
// that stops and resumes as from one run, every game replaying move by move, and the resumes
// that would mix or cut games refused with the file left as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "board/attack.h"
#include "board/board.h"
#include "learn/data/game_record.h"
#include "learn/datagen/adjudication.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/engine_run.h"

namespace {

using kh_test::Quote;
using kh_test::ReadAll;

int Generate(const std::filesystem::path& out, int games, int workers, const std::string& more = "") {
    const std::string command = std::string(KH_DATAGEN_TOOL) + " --engine " + Quote(KH_ENGINE) + " --out " +
                                Quote(out.string()) + " --games " + std::to_string(games) + " --workers " +
                                std::to_string(workers) + " --nodes 600 --seed 7 " + more + " 2>" +
                                Quote(out.string() + ".err");
    return std::system(command.c_str());
}

std::vector<std::uint8_t> Bytes(const std::filesystem::path& path) {
    const std::string text = ReadAll(path);
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

class DatagenTest : public kh_test::EngineTest {};

TEST_F(DatagenTest, AResumedRunWritesTheSameFileAsOneRun) {
    const std::filesystem::path dir = kh_test::ScratchDir("datagen");
    const std::filesystem::path whole = dir / "whole.khsp", resumed = dir / "resumed.khsp";
    ASSERT_EQ(Generate(whole, 6, 3), 0);
    ASSERT_EQ(Generate(resumed, 2, 1), 0);
    // An interrupted run leaves bytes the progress file does not count; they are dropped.
    std::filesystem::resize_file(resumed, std::filesystem::file_size(resumed) + 7);
    ASSERT_EQ(Generate(resumed, 6, 2), 0);

    const std::vector<std::uint8_t> bytes = Bytes(whole);
    EXPECT_EQ(bytes, Bytes(resumed));
    EXPECT_EQ(ReadAll(whole.string() + ".progress"),
              "games 6\nbytes " + std::to_string(bytes.size()) + "\nseed 7\nfirst-game 0\nnodes 600\nrandom-plies 8\n");

    ReplayCounts counts;
    long long unscored = 0;
    ASSERT_TRUE(ReplayChunk(
        bytes,
        [&](const ReplayedPly& ply) {
            unscored += ply.position.score == SCORE_NONE;
            if (!ply.trainable) return;
            PlaceOnBoard(ply.position);
            ASSERT_FALSE(InCheck(side));
            ASSERT_LE(ply.position.result, RESULT_WHITE_WINS);
            ASSERT_LT(std::abs(ply.position.score), SCORE_MATE);
        },
        counts));
    EXPECT_EQ(counts.games, 6);
    EXPECT_EQ(counts.bad_games, 0);
    EXPECT_EQ(unscored, 6 * 8) << "the eight random opening plies of each game carry no score";
    EXPECT_GT(counts.trainable, 6 * 20);
    EXPECT_LT(double(bytes.size()) / double(counts.plies), 4.2) << "about four bytes a ply";
    std::filesystem::remove_all(dir);
}

TEST_F(DatagenTest, ResumesThatWouldMixOrCutGamesAreRefused) {
    const std::filesystem::path dir = kh_test::ScratchDir("datagen");
    const std::filesystem::path out = dir / "data.khsp";
    ASSERT_EQ(Generate(out, 2, 1), 0);
    const std::string before = ReadAll(out), progress = ReadAll(out.string() + ".progress");
    EXPECT_EQ(Generate(out, 2, 4), 0) << "a run that has its games changes nothing";
    EXPECT_EQ(ReadAll(out), before);

    struct Case {
        const char* what;
        std::string progress;  // written over the progress file ("" removes it)
        std::string more;      // further flags
        const char* message;
    };
    const std::string bytes_line = "bytes " + std::to_string(before.size()) + "\n";
    const std::string mid_game =
        progress.substr(0, progress.find("bytes")) + "bytes 100\n" + progress.substr(progress.find("seed"));
    const Case cases[] = {
        {"a byte count inside a game", mid_game, "", "does not match"},
        {"other nodes", progress, "--nodes 700", "was made with other settings (--seed 7 --first-game 0 --nodes 600"},
        {"another first game", progress, "--first-game 5", "was made with other settings"},
        {"data without a progress file", "", "", "holds data but there is no"},
    };
    for (const Case& c : cases) {
        if (c.progress.empty()) {
            std::filesystem::remove(out.string() + ".progress");
        } else {
            std::ofstream(out.string() + ".progress", std::ios::binary) << c.progress;
        }
        EXPECT_NE(Generate(out, 4, 1, c.more), 0) << c.what;
        EXPECT_EQ(ReadAll(out), before) << c.what;
        EXPECT_NE(ReadAll(out.string() + ".err").find(c.message), std::string::npos)
            << c.what << ": " << ReadAll(out.string() + ".err");
    }
    std::filesystem::remove_all(dir);
}

TEST_F(DatagenTest, AnEngineThatNeverAnswersEndsTheRunAndLeavesNoFile) {
    const std::filesystem::path dir = kh_test::ScratchDir("datagen");
    const std::filesystem::path out = dir / "data.khsp";
    const std::string command = std::string(KH_DATAGEN_TOOL) + " --engine /bin/cat --out " + Quote(out.string()) +
                                " --games 2 --workers 1 --engine-timeout 1 2>" + Quote(out.string() + ".err");
    EXPECT_NE(std::system(command.c_str()), 0);
    const std::string err = ReadAll(out.string() + ".err");
    EXPECT_NE(err.find("did not answer within 1 s"), std::string::npos) << err;
    EXPECT_NE(err.find("failed before a game was played"), std::string::npos) << err;
    EXPECT_FALSE(std::filesystem::exists(out));
    EXPECT_FALSE(std::filesystem::exists(out.string() + ".progress.new"));
    std::filesystem::remove_all(dir);
}

// A run that gets no game takes back only what it did: a file it created goes, but a link or an
// empty file that stood at --out stays (the link and its empty target were removed and written
// before: as root, --out /dev/null would have removed the device).
TEST_F(DatagenTest, ARunWithoutGamesLeavesWhatItFoundAtTheOutput) {
    const std::filesystem::path dir = kh_test::ScratchDir("datagen");
    const std::filesystem::path target = dir / "target.khsp", link = dir / "link.khsp", fresh = dir / "fresh.khsp";
    std::ofstream(target.string(), std::ios::binary).flush();
    std::filesystem::create_symlink(target.filename(), link);
    for (const std::filesystem::path& out : {link, target, fresh}) {
        SCOPED_TRACE(out.filename().string());
        const std::string command = std::string(KH_DATAGEN_TOOL) + " --engine /bin/false --out " + Quote(out.string()) +
                                    " --games 1 --workers 1 2>" + Quote(dir.string() + "/err");
        EXPECT_NE(std::system(command.c_str()), 0);
        EXPECT_NE(ReadAll(dir / "err").find("cannot start the engine /bin/false"), std::string::npos)
            << ReadAll(dir / "err");
        EXPECT_FALSE(std::filesystem::exists(out.string() + ".progress"));
    }
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(std::filesystem::file_size(target), 0u);
    EXPECT_FALSE(std::filesystem::exists(fresh));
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
