// The network's trainer: float weights fitted by Adam to the samples' targets (the squared
// difference between the target and the logistic of the output), in batches whose gradients are
// summed over a fixed number of chunks, so that a seed gives the same network whatever the number
// of threads; then rounded to the engine's integers.
#pragma once
#include <cstdint>
#include <vector>

#include "learn/train/network_samples.h"
#include "learn/tune/part_pool.h"
#include "search/strong/evaluation/network/network.h"

struct NetworkTrainerSettings {
    int threads = 4;
    int epochs = 20;
    int batch = 16384;
    double rate = 0.001;     // Adam's step
    double decay = 0;        // each step takes rate * decay of every weight away (not of the biases)
    int drop_epoch = 15;     // from this epoch on the step is a tenth; 0 for never
    std::uint64_t seed = 1;  // the first weights and the order of the samples
};

// Every weight in one array: the hidden weights input by input, the hidden biases, the output
// weights (side to move's half first), the output bias.
struct FloatNetwork {
    std::vector<float> weights;
};

inline constexpr std::size_t FLOAT_HIDDEN_BIAS = std::size_t(strong::NETWORK_INPUTS) * strong::NETWORK_HIDDEN;
inline constexpr std::size_t FLOAT_OUTPUT_WEIGHTS = FLOAT_HIDDEN_BIAS + strong::NETWORK_HIDDEN;
inline constexpr std::size_t FLOAT_OUTPUT_BIAS = FLOAT_OUTPUT_WEIGHTS + 2 * strong::NETWORK_HIDDEN;
inline constexpr std::size_t FLOAT_WEIGHT_COUNT = FLOAT_OUTPUT_BIAS + 1;

// Small random weights from the seed, zero biases.
FloatNetwork InitialNetwork(std::uint64_t seed);
// The output in centipawns from the side to move's view.
double FloatEvaluate(const FloatNetwork& net, const NetworkSample& s);
// Adds the sample's gradient of its loss to `grad` (FLOAT_WEIGHT_COUNT entries); returns the loss.
double AddSampleGradient(const FloatNetwork& net, const NetworkSample& s, float* grad);
double MeanLoss(const FloatNetwork& net, const std::vector<NetworkSample>& samples, PartPool& pool);

// Called after every epoch with its number and the training loss of its batches.
using EpochReport = void (*)(int epoch, double loss, const FloatNetwork& net, void* context);
void TrainNetwork(FloatNetwork& net, const std::vector<NetworkSample>& samples, const NetworkTrainerSettings& settings,
                  PartPool& pool, EpochReport report, void* context);

// The engine's integers for the float weights, each rounded to its unit and kept in 16 bits;
// `base` says what the output means (NETWORK_ALONE or NETWORK_OVER_HAND).
strong::Network QuantiseNetwork(const FloatNetwork& net, std::uint32_t base);
// The quantised network's evaluation of a sample through the engine's own arithmetic.
int QuantisedEvaluate(const strong::Network& net, const NetworkSample& s);
