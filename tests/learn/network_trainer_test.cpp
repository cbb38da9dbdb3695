// The network trainer against the engine: its quantised network evaluates a position exactly as
// the engine's integer arithmetic does, and within a few centipawns of its float weights; its
// gradient is the slope of its loss; and a seed trains the same weights on any number of threads.
#include <cmath>
#include <memory>
#include <random>

#include "learn/data/training_position.h"
#include "learn/train/network_trainer.h"
#include "search/strong/evaluation/network/output.h"
#include "search/strong/evaluation/network_eval.h"
#include "search/strong/position/game_position.h"
#include "tests/support/strong_board_fixture.h"

namespace kh_test {
namespace {

const char* const fens[] = {
    START_FEN,
    "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP2BPPP/R2QKB1R w KQ - 0 9",
    "2kr3r/ppp2ppp/2n5/2b1P3/8/2P2N2/P4PPP/R1B2RK1 b - - 3 16",
    "8/5pk1/6p1/1P6/P7/6P1/5PK1/8 w - - 0 40",
    "4k3/8/8/8/8/8/4p3/3NK3 b - - 0 60",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 b kq - 0 1",
};

class NetworkTrainer : public StrongBoardTest {
protected:
    static NetworkSample SampleOf(const char* fen) {
        LoadFenText(fen);
        return MakeNetworkSample(CaptureBoard(35, RESULT_DRAW), 0.5);
    }
};

// Float weights far enough from zero that every unit and both output halves matter.
FloatNetwork LivelyNetwork(std::uint64_t seed) {
    FloatNetwork net = InitialNetwork(seed);
    for (std::size_t h = 0; h < strong::NETWORK_HIDDEN; ++h) net.weights[FLOAT_HIDDEN_BIAS + h] = 0.3f;
    for (std::size_t i = FLOAT_OUTPUT_WEIGHTS; i < FLOAT_OUTPUT_BIAS; ++i) net.weights[i] *= 4;
    net.weights[FLOAT_OUTPUT_BIAS] = 0.05f;
    return net;
}

TEST_F(NetworkTrainer, QuantisedNetworkEvaluatesAsTheEngineDoes) {
    const FloatNetwork net = LivelyNetwork(3);
    const auto quantised = std::make_unique<strong::Network>(QuantiseNetwork(net, strong::NETWORK_ALONE));
    for (const char* fen : fens) {
        SCOPED_TRACE(fen);
        const NetworkSample sample = SampleOf(fen);
        strong::LoadGamePosition(Board());
        strong::Accumulator acc;
        strong::RefreshAccumulator(*quantised, Board(), acc);
        const std::int64_t engine = strong::OutputCentipawns(
            strong::OutputSumScalar(*quantised, acc.sums[Board().side].data(), acc.sums[Board().side ^ 1].data()));
        EXPECT_EQ(QuantisedEvaluate(*quantised, sample), engine);
        const double float_score = FloatEvaluate(net, sample);
        EXPECT_GT(std::fabs(float_score), 20);  // a network that says something
        // Rounding moves each weight by half a unit at most, which these wide output weights turn
        // into a few centipawns; a wrong unit or scale would be off by a factor.
        EXPECT_NEAR(engine, float_score, 5 + 0.05 * std::fabs(float_score));
    }
}

// Weights of each kind, nudged both ways: the loss's change over the nudge is the gradient, zero
// where a clipped unit passes nothing back.
TEST_F(NetworkTrainer, GradientIsTheSlopeOfTheLoss) {
    FloatNetwork net = LivelyNetwork(5);
    const NetworkSample sample = SampleOf(fens[1]);
    std::vector<float> grad(FLOAT_WEIGHT_COUNT, 0.0f);
    AddSampleGradient(net, sample, grad.data());
    auto loss = [&] {
        const double d = WinProbabilityOf(FloatEvaluate(net, sample)) - sample.target;
        return d * d;
    };
    // The first units of a row each: an input on for the side to move, the same piece as the
    // other side sees it, the hidden biases, both output halves; and the output bias.
    const std::size_t firsts[] = {std::size_t(sample.white_features[3]) * strong::NETWORK_HIDDEN,
                                  std::size_t(BlackFeature(sample.white_features[3])) * strong::NETWORK_HIDDEN,
                                  FLOAT_HIDDEN_BIAS,
                                  FLOAT_OUTPUT_WEIGHTS,
                                  FLOAT_OUTPUT_WEIGHTS + strong::NETWORK_HIDDEN,
                                  FLOAT_OUTPUT_BIAS};
    int moving = 0;
    for (std::size_t first : firsts) {
        for (std::size_t i = first; i < first + 24 && i < FLOAT_WEIGHT_COUNT; ++i) {
            SCOPED_TRACE(i);
            const float kept = net.weights[i], step = 1e-3f;
            net.weights[i] = kept + step;
            const double up = loss();
            net.weights[i] = kept - step;
            const double down = loss();
            net.weights[i] = kept;
            const double slope = (up - down) / (2 * double(step));
            EXPECT_NEAR(grad[i], slope, 2e-5 + std::fabs(slope) * 0.03);
            moving += std::fabs(slope) > 1e-4;
        }
    }
    EXPECT_GT(moving, 40);
}

TEST_F(NetworkTrainer, ASeedTrainsTheSameWeightsOnAnyNumberOfThreads) {
    std::mt19937 random(17);
    std::vector<NetworkSample> samples(3000);
    for (NetworkSample& s : samples) {
        s.count = std::uint8_t(2 + random() % 31);
        for (int i = 0; i < s.count; ++i) s.white_features[std::size_t(i)] = std::uint16_t(random() % 768);
        s.side = std::uint8_t(random() % 2);
        s.target = float(random() % 1001) / 1000.0f;
    }
    NetworkTrainerSettings settings;
    settings.epochs = 2;
    settings.batch = 500;
    settings.seed = 9;
    std::vector<std::vector<float>> results;
    for (int threads : {1, 3}) {
        PartPool pool(threads);
        FloatNetwork net = InitialNetwork(settings.seed);
        const double before = MeanLoss(net, samples, pool);
        TrainNetwork(
            net, samples, settings, pool, [](int, double, const FloatNetwork&, void*) {}, nullptr);
        EXPECT_LT(MeanLoss(net, samples, pool), before);
        results.push_back(net.weights);
    }
    EXPECT_EQ(results[0], results[1]);
}

}  // namespace
}  // namespace kh_test
