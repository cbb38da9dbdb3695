// The tuner on a set made from known weights: the scale it fits and the weights it finds are
// the ones the targets came from.
#include <gtest/gtest.h>

#include <cmath>

#include "learn/datagen/self_play.h"
#include "learn/tune/texel.h"

namespace {

constexpr double TRUE_K = 1.3;

const std::vector<TuneWeight> truth = {{100, 120}, {-30, 10}, {15, 45}, {0, -60}, {250, 180}};

double Uniform(std::uint64_t& random) { return double(NextRandom(random) >> 11) / double(1ULL << 53); }

// Soft targets: each is the probability the true weights give, so the error's minimum lies
// exactly at them.
TuneSet MadeFromTruth(int samples) {
    TuneSet set;
    set.terms = int(truth.size());
    std::uint64_t random = 99;
    for (int i = 0; i < samples; ++i) {
        TuneSample s{std::uint32_t(set.entries.size()), 0, float(Uniform(random)), 1, 0, 0, 0, 0};
        for (int t = 0; t < set.terms; ++t) {
            const int c = int(NextRandom(random) % 5) - 2;
            if (c == 0) continue;
            set.entries.push_back(TuneEntry{std::uint16_t(t), std::int16_t(c)});
            ++s.count;
        }
        s.scale = i % 7 == 0 ? 1.0f / 16 : 1.0f;
        s.fixed_mg = float(Uniform(random) * 40 - 20);
        s.fixed_after = i % 2 ? 10.0f : -10.0f;
        s.target = float(WinProbability(TRUE_K, SampleEval(set, s, truth)));
        set.samples.push_back(s);
    }
    return set;
}

TEST(Texel, FitsTheScaleTheTargetsCameFrom) {
    const TuneSet set = MadeFromTruth(4000);
    EXPECT_NEAR(FitScale(set, truth, 3), TRUE_K, 1e-3);
}

TEST(Texel, ErrorIsTheSameOnAnyNumberOfThreads) {
    const TuneSet set = MadeFromTruth(1001);
    const std::vector<TuneWeight> off = {{90, 100}, {0, 0}, {0, 0}, {0, 0}, {200, 200}};
    const double one = MeanError(set, off, 1.0, 1);
    EXPECT_GT(one, 0.001);
    EXPECT_NEAR(MeanError(set, off, 1.0, 4), one, 1e-12);
    EXPECT_NEAR(MeanError(set, off, 1.0, 7), one, 1e-12);
}

TEST(Texel, FindsTheWeightsTheTargetsCameFrom) {
    const TuneSet set = MadeFromTruth(4000);
    std::vector<TuneWeight> w = {{80, 80}, {0, 0}, {0, 0}, {0, 0}, truth[4]};
    TexelSettings settings;
    settings.threads = 2;
    settings.epochs = 1500;
    settings.rate = 3.0;
    settings.frozen = {false, false, false, false, true};
    double first = -1, last = 0;
    TexelTune(set, w, TRUE_K, settings, [&](int, double error) {
        if (first < 0) first = error;
        last = error;
        return true;
    });
    EXPECT_LT(last, first / 100);
    for (std::size_t t = 0; t + 1 < truth.size(); ++t) {
        EXPECT_NEAR(w[t].mg, truth[t].mg, 1.0) << "term " << t;
        EXPECT_NEAR(w[t].eg, truth[t].eg, 1.0) << "term " << t;
    }
    // A frozen term keeps what it had.
    EXPECT_EQ(w[4].mg, truth[4].mg);
    EXPECT_EQ(w[4].eg, truth[4].eg);
}

}  // namespace
