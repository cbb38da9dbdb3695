#include "learn/train/quantised_network.h"

#include <algorithm>
#include <cmath>

#include "search/strong/evaluation/network/king_layers.h"

namespace {

constexpr int H = strong::KING_NET_HIDDEN;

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
    FeaturesOf(layout, s, f);
    strong::KingAccumulator acc;
    for (int view = 0; view < 2; ++view)
        strong::KingSumsPlain(net, f.features[std::size_t(view)].data(), f.count, acc.sums[std::size_t(view)].data());
    return int(strong::KingOutputCentipawns(
        net, f.output_bucket,
        strong::KingOutputSumPlain(net, f.output_bucket, acc.sums[0].data(), acc.sums[1].data())));
}
