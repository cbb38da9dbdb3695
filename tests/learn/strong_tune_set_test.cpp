// The strong evaluation as the tuner sees it: its samples evaluate as the engine does, and its
// weights written back are the header they were compiled from.
#include <gtest/gtest.h>

#include <cmath>

#include "board/board.h"
#include "board/strong/game_position.h"
#include "learn/tune/strong_tune_set.h"
#include "search/strong/evaluation/evaluate.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/engine_run.h"

namespace {

class StrongTuneSetTest : public kh_test::EngineTest {};

TEST_F(StrongTuneSetTest, TheCompiledWeightsWriteTheirOwnHeader) {
    const std::string header = kh_test::ReadAll(std::string(KH_SOURCE_DIR) + "/search/strong/evaluation/weights.h");
    const std::size_t line = header.find("\n// ", header.find("kestrelhaven-tune writes this file.")) + 4;
    const std::string provenance = header.substr(line, header.find('\n', line) - line);
    EXPECT_EQ(StrongWeightsHeader(strong::term_weights, provenance), header);
}

// Off by the rounding of the blend only, where no lead is divided: the tuner's real-valued
// evaluation is the engine's.
TEST_F(StrongTuneSetTest, SamplesEvaluateAsTheEngine) {
    const char* const fens[] = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        "r3r1k1/1p3pp1/p1p4p/3q4/3P4/1QN2P2/PP4PP/4RRK1 w - - 2 24",
        "3q1rk1/5pbp/6p1/8/2B5/6P1/5P1P/3Q2K1 b - - 0 30",
        "6k1/6p1/8/8/4K3/8/8/1B6 w - - 0 50",
        "4k3/8/8/8/8/8/8/3NK3 b - - 0 60",
    };
    strong::InitAttacks();
    strong::InitEval();
    static strong::Board strong_board;
    std::vector<TrainingPosition> positions;
    std::vector<int> engine;
    for (const char* fen : fens) {
        LoadFenText(fen);
        positions.push_back(CaptureBoard(0, RESULT_DRAW));
        strong::LoadGamePosition(strong_board);
        engine.push_back(side == WHITE ? strong::Evaluate(strong_board) : -strong::Evaluate(strong_board));
    }
    TuneSet set;
    AddStrongSamples(positions, set);
    ASSERT_EQ(set.samples.size(), positions.size());
    const std::vector<TuneWeight> w = StrongTuneWeights();
    for (std::size_t i = 0; i < positions.size(); ++i) {
        EXPECT_NEAR(SampleEval(set, set.samples[i], w), engine[i], 1.0) << fens[i];
        EXPECT_EQ(set.samples[i].target, 0.5f);
    }
}

}  // namespace
