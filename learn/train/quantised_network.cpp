/*
 * Turns the trained float network into the engine's integer one and evaluates samples with it.
 * QuantiseNetwork rounds each weight by itself; RoundOutputLayer can then choose the output
 * weights and biases again, so that their rounding errors offset each other on real positions. It
 * needs a network whose feature weights and hidden biases are already quantised, because it
 * measures the units through them and leaves them as they are. QuantisedEvaluate runs the integer
 * layers on one sample, for comparison with FloatEvaluate.
 */
#include "learn/train/quantised_network.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "search/strong/evaluation/network/king_layers.h"

namespace {

constexpr int H = strong::KING_NET_HIDDEN;

// Rounds to the nearest unit, halves away from zero, and clamps before narrowing, so a large
// weight saturates instead of wrapping round.
std::int16_t RoundTo16(float x, int unit) {
    return std::int16_t(std::clamp(std::lround(double(x) * unit), -32767L, 32767L));
}

}  // namespace

strong::KingNetwork QuantiseNetwork(const FloatNetwork& net) {
    strong::KingNetwork q;
    q.king_buckets = net.layout.king_buckets;
    q.output_buckets = net.layout.output_buckets;
    q.bucket_map = net.layout.king_bucket_map;
    const float* w = net.weights.data();
    const std::size_t rows = net.BucketRows() * H, per_set = std::size_t(strong::KING_NET_INPUTS) * H;
    // Here rows counts single weights, not rows of H. In a factorised network it is also where the
    // shared weights start, and i % per_set finds the one that belongs to weight i of any king
    // set.
    q.feature_weights = strong::NewWeightRows(rows);
    for (std::size_t i = 0; i < rows; ++i) {
        // Kept where the integers hold (see FEATURE_WEIGHT_LIMIT) once the shared input is added.
        const float merged = net.factorised
                                 ? std::clamp(w[i] + w[rows + i % per_set], -FEATURE_WEIGHT_LIMIT, FEATURE_WEIGHT_LIMIT)
                                 : w[i];
        q.feature_weights[i] = RoundTo16(merged, strong::KING_NET_QA);
    }
    for (std::size_t h = 0; h < std::size_t(H); ++h)
        q.feature_bias[h] = RoundTo16(w[net.HiddenBiasAt() + h], strong::KING_NET_QA);
    for (std::size_t o = 0; o < std::size_t(q.output_buckets); ++o) {
        for (std::size_t h = 0; h < std::size_t(2 * H); ++h)
            q.output_weights[o][h] =
                std::clamp<std::int16_t>(RoundTo16(w[net.OutputWeightsAt() + o * 2 * H + h], strong::KING_NET_QB),
                                         -strong::KING_NET_MAX_OUTPUT_WEIGHT, strong::KING_NET_MAX_OUTPUT_WEIGHT);
        // The bias is kept in units of 1 / (QA * QB), finer than the output weights' 1 / QB.
        q.output_bias[o] =
            std::int32_t(std::lround(double(w[net.OutputBiasAt() + o]) * strong::KING_NET_QA * strong::KING_NET_QB));
    }
    return q;
}

int QuantisedEvaluate(const strong::KingNetwork& net, const NetworkSample& s) {
    NetworkLayout layout;
    layout.king_buckets = net.king_buckets;
    layout.output_buckets = net.output_buckets;
    layout.king_bucket_map = net.bucket_map;
    SampleFeatures f;
    // The plain layout's features are enough even for a factorised network, as its shared weights
    // were merged into each king set.
    FeaturesOf(layout, s, f);
    strong::KingAccumulator acc;
    for (int view = 0; view < 2; ++view)
        strong::KingSumsPlain(net, f.features[std::size_t(view)].data(), f.count, acc.sums[std::size_t(view)].data());
    return int(strong::KingOutputCentipawns(
        net, f.output_bucket,
        strong::KingOutputSumPlain(net, f.output_bucket, acc.sums[0].data(), acc.sums[1].data())));
}

void RoundOutputLayer(const FloatNetwork& net, strong::KingNetwork& q, const std::vector<NetworkSample>& samples,
                      std::size_t most) {
    constexpr double QA = strong::KING_NET_QA, QB = strong::KING_NET_QB;
    const int limit = strong::KING_NET_MAX_OUTPUT_WEIGHT;
    for (int o = 0; o < q.output_buckets; ++o) {
        // The set's positions: each unit's value from the integer sums (column by column), and
        // what the float output is left to find beyond the bias and the weights as they are.
        std::vector<const NetworkSample*> chosen;
        SampleFeatures f;
        for (const NetworkSample& s : samples) {
            // Takes the first positions of this set in sample order, up to `most`; the value table
            // below needs 2H floats for each.
            if (chosen.size() == most) break;
            FeaturesOf(net.layout, s, f);
            if (f.output_bucket == o) chosen.push_back(&s);
        }
        // A set without positions keeps the rounding it came with.
        if (chosen.empty()) continue;
        const std::size_t n = chosen.size();
        const float* w = net.weights.data() + net.OutputWeightsAt() + std::size_t(o) * 2 * H;
        const double bias = net.weights[net.OutputBiasAt() + std::size_t(o)];
        std::vector<float> values(std::size_t(2 * H) * n);
        std::vector<double> left(n);
        strong::KingAccumulator acc;
        for (std::size_t j = 0; j < n; ++j) {
            FeaturesOf(net.layout, *chosen[j], f);
            double output = bias;
            for (int view = 0; view < 2; ++view) {
                strong::KingSumsPlain(q, f.features[std::size_t(view)].data(), f.count,
                                      acc.sums[std::size_t(view)].data());
                for (int h = 0; h < H; ++h) {
                    const double c = std::clamp<int>(acc.sums[std::size_t(view)][std::size_t(h)], 0, int(QA)) / QA;
                    const std::size_t unit = std::size_t(view * H + h);
                    values[unit * n + j] = float(c * c);
                    output += c * c * w[unit];
                }
            }
            // The target is the float network's own output, so this starts as the error that the
            // integer hidden sums cause.
            left[j] = FloatEvaluate(net, *chosen[j]) / strong::KING_NET_SCALE - output;
        }
        for (std::size_t unit = 0; unit < std::size_t(2 * H); ++unit) {
            const float* a = values.data() + unit * n;
            double along = 0, norm = 0;
            for (std::size_t j = 0; j < n; ++j) along += left[j] * a[j], norm += double(a[j]) * a[j];
            // Rounding to c moves every score by (w - c / QB) * a; the change of the squared error.
            auto cost = [&](int c) {
                const double moved = w[unit] - c / QB;
                return 2 * moved * along + moved * moved * norm;
            };
            // The two neighbours of the exact weight. If w * QB is 10.4, norm 1 and along * QB
            // 0.2, the costs times QB squared are 0.32 for 10 and 0.12 for 11, so 11 wins although
            // 10 is nearer. At the upper limit both are the same; a tie goes down.
            const int down = std::clamp(int(std::floor(w[unit] * QB)), -limit, limit);
            const int up = std::clamp(down + 1, -limit, limit);
            const int c = cost(up) < cost(down) ? up : down;
            q.output_weights[std::size_t(o)][unit] = std::int16_t(c);
            const double moved = w[unit] - c / QB;
            // Carries this unit's rounding error into what is left, so the units after it can make
            // up for it.
            for (std::size_t j = 0; j < n; ++j) left[j] += moved * a[j];
        }
        double mean = 0;
        for (double l : left) mean += l;
        // The bias comes last because it takes up the mean error that the chosen weights leave,
        // the best constant in the squared sense.
        q.output_bias[std::size_t(o)] = std::int32_t(std::lround((bias + mean / double(n)) * QA * QB));
    }
}
