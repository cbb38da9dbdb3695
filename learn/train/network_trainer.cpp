#include "learn/train/network_trainer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numeric>

#include "search/strong/evaluation/network/vector_clones.h"

namespace {

constexpr int H = strong::KING_NET_HIDDEN;
constexpr double LN10 = 2.302585092994046;
// A batch's gradient is the sum of this many chunks' in a fixed order, whichever thread took each.
constexpr int CHUNKS = 8;
constexpr double BETA1 = 0.9, BETA2 = 0.999, EPSILON = 1e-8;

struct alignas(64) Sums {
    float v[2][H];
};

// Eight floats side by side (GCC's vector extension): the baseline build computes them as two
// halves, the AVX2 build in one register, lane by lane alike. No operation is fused or reordered,
// so both builds compute the same bits.
// The helpers are always inlined into the cloned loops, so the warning that their 32-byte
// arguments pass differently with and without AVX does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"
typedef float Lanes __attribute__((vector_size(32)));
constexpr int WIDTH = 8;

Lanes Load(const float* p) {
    Lanes v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
void Store(float* p, Lanes v) { std::memcpy(p, &v, sizeof v); }
// The units' clipped values, 0..1.
Lanes Clip(Lanes s) {
    const Lanes zero = {}, one = zero + 1.0f;
    s = s > zero ? s : zero;
    return s < one ? s : one;
}

KH_VECTOR_CLONES void Accumulate(const float* weights, const float* bias, const int* features, int count, float* sums) {
    for (int h = 0; h < H; ++h) sums[h] = bias[h];
    for (int i = 0; i < count; ++i) {
        const float* row = weights + std::size_t(features[i]) * H;
        for (int h = 0; h < H; ++h) sums[h] += row[h];
    }
}

// Sixteen partial sums, added in a fixed order at the end.
KH_VECTOR_CLONES float ActivatedDot(const float* sums, const float* weights) {
    Lanes a = {}, b = {};
    for (int h = 0; h < H; h += 2 * WIDTH) {
        const Lanes c = Clip(Load(sums + h)), d = Clip(Load(sums + h + WIDTH));
        a += c * c * Load(weights + h);
        b += d * d * Load(weights + h + WIDTH);
    }
    float lanes[2 * WIDTH];
    Store(lanes, a);
    Store(lanes + WIDTH, b);
    float total = 0;
    for (float x : lanes) total += x;
    return total;
}

// The output before scaling, with both perspectives' sums left for the backward pass.
float Output(const FloatNetwork& net, const SampleFeatures& f, Sums& sums) {
    const float* w = net.weights.data();
    for (int view = 0; view < 2; ++view)
        Accumulate(w, w + net.HiddenBiasAt(), f.features[std::size_t(view)].data(), f.count, sums.v[view]);
    const float* out = w + net.OutputWeightsAt() + std::size_t(f.output_bucket) * 2 * H;
    return w[net.OutputBiasAt() + std::size_t(f.output_bucket)] + ActivatedDot(sums.v[0], out) +
           ActivatedDot(sums.v[1], out + H);
}

// An output of 1 is strong::KING_NET_SCALE (400) centipawns, whose win probability is 1 / (1 + 10^-output).
double Probability(double output) { return Logistic10(output); }

// The gradient of one sample past the output: into the output weights of its bucket, and back
// through each unit's square to the sums; `back` gets the slope of each unit's sum.
KH_VECTOR_CLONES void OutputGradient(const float* sums, const float* out, float g, float* grad_out, float* back) {
    const Lanes zero = {}, one = zero + 1.0f;
    for (int h = 0; h < H; h += WIDTH) {
        const Lanes s = Load(sums + h), c = Clip(s);
        Store(grad_out + h, Load(grad_out + h) + g * c * c);
        // Below 0 the unit's c is 0 and passes nothing back already; at 1 and above it is flat.
        const Lanes slope = 2.0f * g * c * Load(out + h);
        Store(back + h, s < one ? slope : zero);
    }
}

KH_VECTOR_CLONES void AddRow(const float* from, float* to) {
    for (int h = 0; h < H; ++h) to[h] += from[h];
}

}  // namespace

std::uint64_t TrainerRandom::Next() {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

double TrainerRandom::Unit() { return double(Next() >> 11) * (1.0 / 9007199254740992.0); }

double AddSampleGradient(const FloatNetwork& net, const SampleFeatures& f, float target, float* grad,
                         std::uint8_t* touched) {
    Sums sums;
    const double p = Probability(Output(net, f, sums));
    const double diff = p - target;
    const float g = float(2 * diff * p * (1 - p) * LN10);
    const std::size_t bucket_out = net.OutputWeightsAt() + std::size_t(f.output_bucket) * 2 * H;
    const float* out = net.weights.data() + bucket_out;
    grad[net.OutputBiasAt() + std::size_t(f.output_bucket)] += g;
    Sums back;
    for (int view = 0; view < 2; ++view)
        OutputGradient(sums.v[view], out + view * H, g, grad + bucket_out + std::size_t(view) * H, back.v[view]);
    float* grad_bias = grad + net.HiddenBiasAt();
    for (int view = 0; view < 2; ++view) {
        AddRow(back.v[view], grad_bias);
        for (int i = 0; i < f.count; ++i) {
            const int row = f.features[std::size_t(view)][std::size_t(i)];
            AddRow(back.v[view], grad + std::size_t(row) * H);
            touched[row] = 1;
        }
    }
    return diff * diff;
}

namespace {

struct AdamState {
    std::vector<float> m, v;
    std::vector<std::vector<float>> chunk_grads;
    std::vector<std::vector<std::uint8_t>> chunk_touched;
    double beta1_power = 1, beta2_power = 1;  // BETA^steps, by multiplication (no library power)
};

struct StepRates {
    double rate, decay, scale, c1, c2;
};

// Adam's step for the weights [begin, end) with their summed gradients in `g`; `limit` bounds
// them where the engine's integers need it (0 for none).
void AdamSpan(FloatNetwork& net, AdamState& adam, std::size_t begin, std::size_t end, const float* g,
              const StepRates& r, float limit, bool decays) {
    for (std::size_t i = begin; i < end; ++i) {
        const double grad = double(g[i - begin]) * r.scale;
        adam.m[i] = float(BETA1 * adam.m[i] + (1 - BETA1) * grad);
        adam.v[i] = float(BETA2 * adam.v[i] + (1 - BETA2) * grad * grad);
        float w = net.weights[i] - float(r.rate * (adam.m[i] / r.c1) / (std::sqrt(adam.v[i] / r.c2) + EPSILON));
        if (decays) w -= float(r.rate * r.decay) * net.weights[i];
        if (limit > 0) w = std::clamp(w, -limit, limit);
        net.weights[i] = w;
    }
}

// The part's share of the feature rows, and the last part also the biases and output weights:
// the chunks' gradients summed in chunk order (a chunk that did not touch a row adds nothing),
// cleared, then Adam's step.
void Step(FloatNetwork& net, AdamState& adam, std::size_t part, std::size_t parts, const StepRates& r) {
    const std::size_t rows = net.FeatureRows();
    std::vector<float> g(std::max<std::size_t>(H, net.Count() - net.HiddenBiasAt()));
    for (std::size_t row = rows * part / parts; row < rows * (part + 1) / parts; ++row) {
        std::fill(g.begin(), g.begin() + H, 0.0f);
        for (int c = 0; c < CHUNKS; ++c) {
            if (!adam.chunk_touched[std::size_t(c)][row]) continue;
            adam.chunk_touched[std::size_t(c)][row] = 0;
            float* chunk = adam.chunk_grads[std::size_t(c)].data() + row * H;
            for (int h = 0; h < H; ++h) g[std::size_t(h)] += chunk[h], chunk[h] = 0;
        }
        AdamSpan(net, adam, row * H, (row + 1) * H, g.data(), r, FEATURE_WEIGHT_LIMIT, true);
    }
    if (part != parts - 1) return;
    const std::size_t tail = net.HiddenBiasAt(), count = net.Count();
    std::fill(g.begin(), g.end(), 0.0f);
    for (int c = 0; c < CHUNKS; ++c) {
        float* chunk = adam.chunk_grads[std::size_t(c)].data();
        for (std::size_t i = tail; i < count; ++i) g[i - tail] += chunk[i], chunk[i] = 0;
    }
    AdamSpan(net, adam, tail, net.OutputWeightsAt(), g.data(), r, FEATURE_WEIGHT_LIMIT, false);
    AdamSpan(net, adam, net.OutputWeightsAt(), net.OutputBiasAt(), g.data() + (net.OutputWeightsAt() - tail), r,
             OUTPUT_WEIGHT_LIMIT, true);
    AdamSpan(net, adam, net.OutputBiasAt(), count, g.data() + (net.OutputBiasAt() - tail), r, 0, false);
}

}  // namespace

void TrainingFeaturesOf(const FloatNetwork& net, const NetworkSample& s, SampleFeatures& out) {
    FeaturesOf(net.layout, s, out);
    if (!net.factorised) return;
    const int shared = int(net.BucketRows());
    for (auto& view : out.features)
        for (int i = 0; i < out.count; ++i)
            view[std::size_t(out.count + i)] = shared + view[std::size_t(i)] % strong::KING_NET_INPUTS;
    out.count *= 2;
}

FloatNetwork InitialNetwork(const NetworkLayout& layout, std::uint64_t seed, bool factorised) {
    FloatNetwork net;
    net.layout = layout;
    net.factorised = factorised;
    net.weights.assign(net.Count(), 0.0f);
    TrainerRandom random{seed};
    // Spreads of 1/sqrt(fan-in): 32 pieces at most feed a hidden unit, 2H units an output.
    auto fill = [&](std::size_t begin, std::size_t end, double spread) {
        for (std::size_t i = begin; i < end; ++i) net.weights[i] = float((2 * random.Unit() - 1) * spread);
    };
    fill(0, net.BucketRows() * H, 1 / std::sqrt(32.0));
    fill(net.OutputWeightsAt(), net.OutputBiasAt(), 1 / std::sqrt(2.0 * H));
    return net;
}

double FloatEvaluate(const FloatNetwork& net, const NetworkSample& s) {
    SampleFeatures f;
    TrainingFeaturesOf(net, s, f);
    Sums sums;
    return Output(net, f, sums) * strong::KING_NET_SCALE;
}

double MeanLoss(const FloatNetwork& net, const std::vector<NetworkSample>& samples, PartPool& pool) {
    if (samples.empty()) return 0;
    std::vector<double> parts(pool.parts(), 0.0);
    pool.Run([&](std::size_t part) {
        const std::size_t begin = samples.size() * part / pool.parts(),
                          end = samples.size() * (part + 1) / pool.parts();
        SampleFeatures f;
        Sums sums;
        for (std::size_t i = begin; i < end; ++i) {
            TrainingFeaturesOf(net, samples[i], f);
            const double d = Probability(Output(net, f, sums)) - samples[i].target;
            parts[part] += d * d;
        }
    });
    return std::accumulate(parts.begin(), parts.end(), 0.0) / double(samples.size());
}

void TrainNetwork(FloatNetwork& net, const std::vector<NetworkSample>& samples, const NetworkTrainerSettings& settings,
                  PartPool& pool, const EpochReport& report) {
    AdamState adam;
    adam.m.assign(net.Count(), 0.0f);
    adam.v.assign(net.Count(), 0.0f);
    adam.chunk_grads.assign(CHUNKS, std::vector<float>(net.Count(), 0.0f));
    adam.chunk_touched.assign(CHUNKS, std::vector<std::uint8_t>(net.FeatureRows(), 0));
    std::vector<std::uint32_t> order(samples.size());
    std::iota(order.begin(), order.end(), 0u);
    TrainerRandom random{settings.seed ^ 0x5851F42D4C957F2DULL};
    const std::size_t batch = std::size_t(settings.batch);
    for (int epoch = 1; epoch <= settings.epochs; ++epoch) {
        for (std::size_t i = order.size(); i > 1; --i) std::swap(order[i - 1], order[random.Next() % i]);
        const double rate = settings.drop_epoch && epoch >= settings.drop_epoch ? settings.rate / 10 : settings.rate;
        std::array<double, CHUNKS> losses{};
        // The last batch of an epoch takes what is left, so that no position waits for the next
        // shuffle and a set smaller than a batch is still fitted.
        for (std::size_t start = 0; start < order.size(); start += batch) {
            const std::size_t size = std::min(batch, order.size() - start);
            pool.Run([&](std::size_t part) {
                SampleFeatures f;
                for (std::size_t c = part; c < CHUNKS; c += pool.parts()) {
                    float* grad = adam.chunk_grads[c].data();
                    std::uint8_t* touched = adam.chunk_touched[c].data();
                    for (std::size_t i = start + size * c / CHUNKS; i < start + size * (c + 1) / CHUNKS; ++i) {
                        const NetworkSample& s = samples[order[i]];
                        TrainingFeaturesOf(net, s, f);
                        losses[c] += AddSampleGradient(net, f, s.target, grad, touched);
                    }
                }
            });
            adam.beta1_power *= BETA1;
            adam.beta2_power *= BETA2;
            const StepRates r{rate, settings.decay, 1.0 / double(size), 1 - adam.beta1_power, 1 - adam.beta2_power};
            pool.Run([&](std::size_t part) { Step(net, adam, part, pool.parts(), r); });
        }
        report(epoch, order.empty() ? 0 : std::accumulate(losses.begin(), losses.end(), 0.0) / double(order.size()),
               net);
    }
}
