#include "learn/train/network_trainer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <random>

#include "search/strong/evaluation/network/accumulator.h"
#include "search/strong/evaluation/network/output.h"

namespace {

constexpr int H = strong::NETWORK_HIDDEN;
constexpr double LN10 = 2.302585092994046;
// A batch's gradient is the sum of this many chunks' in a fixed order, whichever thread took each.
constexpr int CHUNKS = 16;
// Weights stay where their integers fit: an output weight well inside 16 bits of 1/QB units, and
// 32 hidden weights of 1/QA units summed inside 16 bits.
constexpr float WEIGHT_LIMIT = 1.98f;
constexpr double BETA1 = 0.9, BETA2 = 0.999, EPSILON = 1e-8;

using Sums = std::array<float, H>;

int FeatureFor(const NetworkSample& s, int i, int perspective) {
    const int white = s.white_features[std::size_t(i)];
    return perspective == WHITE ? white : BlackFeature(white);
}

void Accumulate(const FloatNetwork& net, const NetworkSample& s, int perspective, Sums& sums) {
    const float* w = net.weights.data();
    for (int h = 0; h < H; ++h) sums[std::size_t(h)] = w[FLOAT_HIDDEN_BIAS + std::size_t(h)];
    for (int i = 0; i < s.count; ++i) {
        const float* row = w + std::size_t(FeatureFor(s, i, perspective)) * H;
        for (int h = 0; h < H; ++h) sums[std::size_t(h)] += row[h];
    }
}

float Clip(float x) { return x < 0 ? 0 : x > 1 ? 1 : x; }

// The output before scaling, with both perspectives' sums left for the backward pass.
float Output(const FloatNetwork& net, const NetworkSample& s, Sums& us, Sums& them) {
    Accumulate(net, s, s.side, us);
    Accumulate(net, s, s.side ^ 1, them);
    const float* out = net.weights.data() + FLOAT_OUTPUT_WEIGHTS;
    float total = s.base + net.weights[FLOAT_OUTPUT_BIAS];
    for (int h = 0; h < H; ++h) total += out[h] * Clip(us[std::size_t(h)]) + out[H + h] * Clip(them[std::size_t(h)]);
    return total;
}

// An output of 1 is NETWORK_SCALE centipawns, whose logistic is 1 / (1 + 10^-output).
double Probability(double output) { return 1 / (1 + std::exp(-output * LN10)); }

}  // namespace

double AddSampleGradient(const FloatNetwork& net, const NetworkSample& s, float* grad) {
    Sums us, them;
    const double p = Probability(Output(net, s, us, them));
    const double diff = p - s.target;
    const float g = float(2 * diff * p * (1 - p) * LN10);
    const float* out = net.weights.data() + FLOAT_OUTPUT_WEIGHTS;
    float* grad_out = grad + FLOAT_OUTPUT_WEIGHTS;
    grad[FLOAT_OUTPUT_BIAS] += g;
    Sums back_us, back_them;
    for (int h = 0; h < H; ++h) {
        const float u = us[std::size_t(h)], t = them[std::size_t(h)];
        grad_out[h] += g * Clip(u);
        grad_out[H + h] += g * Clip(t);
        back_us[std::size_t(h)] = u > 0 && u < 1 ? g * out[h] : 0;
        back_them[std::size_t(h)] = t > 0 && t < 1 ? g * out[H + h] : 0;
    }
    float* grad_bias = grad + FLOAT_HIDDEN_BIAS;
    for (int h = 0; h < H; ++h) grad_bias[h] += back_us[std::size_t(h)] + back_them[std::size_t(h)];
    for (int i = 0; i < s.count; ++i) {
        float* row_us = grad + std::size_t(FeatureFor(s, i, s.side)) * H;
        for (int h = 0; h < H; ++h) row_us[h] += back_us[std::size_t(h)];
        float* row_them = grad + std::size_t(FeatureFor(s, i, s.side ^ 1)) * H;
        for (int h = 0; h < H; ++h) row_them[h] += back_them[std::size_t(h)];
    }
    return diff * diff;
}

namespace {

struct AdamState {
    std::vector<float> m, v;
    std::vector<std::vector<float>> chunk_grads;
    long long steps = 0;
};

// The part's share of the weights: the chunks' gradients summed in order, then Adam's step.
void Step(FloatNetwork& net, AdamState& adam, std::size_t part, std::size_t parts, double rate, double decay,
          double scale) {
    const std::size_t begin = FLOAT_WEIGHT_COUNT * part / parts, end = FLOAT_WEIGHT_COUNT * (part + 1) / parts;
    const double c1 = 1 - std::pow(BETA1, double(adam.steps)), c2 = 1 - std::pow(BETA2, double(adam.steps));
    for (std::size_t i = begin; i < end; ++i) {
        double g = 0;
        for (std::vector<float>& chunk : adam.chunk_grads) g += chunk[i], chunk[i] = 0;
        g *= scale;
        adam.m[i] = float(BETA1 * adam.m[i] + (1 - BETA1) * g);
        adam.v[i] = float(BETA2 * adam.v[i] + (1 - BETA2) * g * g);
        float w = net.weights[i] - float(rate * (adam.m[i] / c1) / (std::sqrt(adam.v[i] / c2) + EPSILON));
        if (i < FLOAT_HIDDEN_BIAS || (i >= FLOAT_OUTPUT_WEIGHTS && i < FLOAT_OUTPUT_BIAS))
            w = std::clamp(w - float(rate * decay) * net.weights[i], -WEIGHT_LIMIT, WEIGHT_LIMIT);
        net.weights[i] = w;
    }
}

}  // namespace

FloatNetwork InitialNetwork(std::uint64_t seed) {
    FloatNetwork net;
    net.weights.assign(FLOAT_WEIGHT_COUNT, 0.0f);
    std::mt19937_64 random(seed);
    // Spreads of 1/sqrt(fan-in): 32 pieces at most feed a hidden unit, 2H units the output.
    auto fill = [&](std::size_t begin, std::size_t end, double spread) {
        std::uniform_real_distribution<double> draw(-spread, spread);
        for (std::size_t i = begin; i < end; ++i) net.weights[i] = float(draw(random));
    };
    fill(0, FLOAT_HIDDEN_BIAS, 1 / std::sqrt(32.0));
    fill(FLOAT_OUTPUT_WEIGHTS, FLOAT_OUTPUT_BIAS, 1 / std::sqrt(2.0 * H));
    return net;
}

double FloatEvaluate(const FloatNetwork& net, const NetworkSample& s) {
    Sums us, them;
    return Output(net, s, us, them) * strong::NETWORK_SCALE;
}

double MeanLoss(const FloatNetwork& net, const std::vector<NetworkSample>& samples, PartPool& pool) {
    if (samples.empty()) return 0;
    std::vector<double> parts(pool.parts(), 0.0);
    pool.Run([&](std::size_t part) {
        const std::size_t begin = samples.size() * part / pool.parts(),
                          end = samples.size() * (part + 1) / pool.parts();
        Sums us, them;
        for (std::size_t i = begin; i < end; ++i) {
            const double d = Probability(Output(net, samples[i], us, them)) - samples[i].target;
            parts[part] += d * d;
        }
    });
    return std::accumulate(parts.begin(), parts.end(), 0.0) / double(samples.size());
}

void TrainNetwork(FloatNetwork& net, const std::vector<NetworkSample>& samples, const NetworkTrainerSettings& settings,
                  PartPool& pool, EpochReport report, void* context) {
    AdamState adam;
    adam.m.assign(FLOAT_WEIGHT_COUNT, 0.0f);
    adam.v.assign(FLOAT_WEIGHT_COUNT, 0.0f);
    adam.chunk_grads.assign(CHUNKS, std::vector<float>(FLOAT_WEIGHT_COUNT, 0.0f));
    std::vector<std::size_t> order(samples.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::mt19937_64 random(settings.seed ^ 0x9E3779B97F4A7C15ULL);
    const std::size_t batch = std::size_t(settings.batch);
    for (int epoch = 1; epoch <= settings.epochs; ++epoch) {
        std::shuffle(order.begin(), order.end(), random);
        const double rate = settings.drop_epoch && epoch >= settings.drop_epoch ? settings.rate / 10 : settings.rate;
        std::array<double, CHUNKS> losses{};
        for (std::size_t start = 0; start + batch <= order.size(); start += batch) {
            pool.Run([&](std::size_t part) {
                for (std::size_t c = part; c < CHUNKS; c += pool.parts()) {
                    float* grad = adam.chunk_grads[c].data();
                    for (std::size_t i = start + batch * c / CHUNKS; i < start + batch * (c + 1) / CHUNKS; ++i)
                        losses[c] += AddSampleGradient(net, samples[order[i]], grad);
                }
            });
            ++adam.steps;
            pool.Run([&](std::size_t part) {
                Step(net, adam, part, pool.parts(), rate, settings.decay, 1.0 / double(batch));
            });
        }
        const std::size_t used = order.size() / batch * batch;
        report(epoch, used ? std::accumulate(losses.begin(), losses.end(), 0.0) / double(used) : 0, net, context);
    }
}

strong::Network QuantiseNetwork(const FloatNetwork& net, std::uint32_t base) {
    auto round_to = [](double x, double unit) {
        return std::int16_t(std::clamp(std::lround(x * unit), -32767L, 32767L));
    };
    strong::Network q{};
    const float* w = net.weights.data();
    for (int f = 0; f < strong::NETWORK_INPUTS; ++f)
        for (int h = 0; h < H; ++h)
            q.feature_weights[std::size_t(f)][std::size_t(h)] =
                round_to(w[std::size_t(f) * H + std::size_t(h)], strong::NETWORK_QA);
    for (int h = 0; h < H; ++h)
        q.feature_bias[std::size_t(h)] = round_to(w[FLOAT_HIDDEN_BIAS + std::size_t(h)], strong::NETWORK_QA);
    for (int h = 0; h < 2 * H; ++h)
        q.output_weights[std::size_t(h)] = round_to(w[FLOAT_OUTPUT_WEIGHTS + std::size_t(h)], strong::NETWORK_QB);
    q.output_bias = std::int32_t(std::lround(w[FLOAT_OUTPUT_BIAS] * strong::NETWORK_QA * strong::NETWORK_QB));
    q.base = base;
    return q;
}

int QuantisedEvaluate(const strong::Network& net, const NetworkSample& s) {
    std::array<std::array<int, 32>, 2> features{};
    for (int p = 0; p < 2; ++p)
        for (int i = 0; i < s.count; ++i) features[std::size_t(p)][std::size_t(i)] = FeatureFor(s, i, p);
    strong::Accumulator acc;
    for (int p = 0; p < 2; ++p)
        strong::RefreshPerspective(net, features[std::size_t(p)].data(), s.count, acc.sums[std::size_t(p)].data());
    return int(strong::OutputCentipawns(
               strong::OutputSumScalar(net, acc.sums[s.side].data(), acc.sums[std::size_t(s.side ^ 1)].data()))) +
           int(std::lround(s.base * strong::NETWORK_SCALE));
}
