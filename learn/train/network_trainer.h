// The network's trainer: float weights fitted by Adam to the samples' targets (the squared
// difference between the target and the logistic of the output), in batches whose gradients are
// summed over a fixed number of chunks in a fixed order, so that a seed gives the same network
// whatever the number of threads.
//
// The float network computes what the engine's integers do, in units of 1.0: a hidden unit's sum
// is clipped to 0..1 and squared, and an output of 1.0 is strong::KING_NET_SCALE centipawns.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "learn/train/network_layout.h"
#include "learn/train/network_samples.h"
#include "learn/tune/part_pool.h"

struct NetworkTrainerSettings {
    int epochs = 20;
    int batch = 16384;
    double rate = 0.001;     // Adam's step
    double decay = 0;        // each step takes rate * decay of every weight away (not of the biases)
    int drop_epoch = 15;     // from this epoch on the step is a tenth; 0 for never
    std::uint64_t seed = 1;  // the first weights and the order of the samples
};

// Every weight in one array: the feature weights input by input (H for each of K * 768), the
// hidden biases, each output bucket's weights (side to move's half first), the output biases.
//
// A factorised network has 768 more inputs, shared by every king bucket: each piece is both its
// bucket's input and the shared one, so what holds whatever the king's square is learnt from all
// positions at once, and the buckets learn only what differs. The file holds their sums.
struct FloatNetwork {
    NetworkLayout layout;
    bool factorised = false;
    std::vector<float> weights;

    std::size_t BucketRows() const { return std::size_t(layout.king_buckets) * strong::KING_NET_INPUTS; }
    std::size_t FeatureRows() const { return BucketRows() + (factorised ? strong::KING_NET_INPUTS : 0); }
    std::size_t HiddenBiasAt() const { return FeatureRows() * strong::KING_NET_HIDDEN; }
    std::size_t OutputWeightsAt() const { return HiddenBiasAt() + strong::KING_NET_HIDDEN; }
    std::size_t OutputBiasAt() const {
        return OutputWeightsAt() + std::size_t(layout.output_buckets) * 2 * strong::KING_NET_HIDDEN;
    }
    std::size_t Count() const { return OutputBiasAt() + std::size_t(layout.output_buckets); }
};

// Where the weights stay so that the engine's integers hold them: a feature weight or hidden
// bias of 1.98 is 505 units of 1/QA, and 33 of them sum inside 16 bits; an output weight of
// 127/QB is the largest the engine's 16-bit products allow.
inline constexpr float FEATURE_WEIGHT_LIMIT = 1.98f;
inline constexpr float OUTPUT_WEIGHT_LIMIT = 127.0f / strong::KING_NET_QB;

// Small random weights from the seed, zero biases and shared inputs.
FloatNetwork InitialNetwork(const NetworkLayout& layout, std::uint64_t seed, bool factorised = false);
// The sample's inputs for this network: the layout's, and the shared ones when it has them.
void TrainingFeaturesOf(const FloatNetwork& net, const NetworkSample& s, SampleFeatures& out);
// The output in centipawns from the side to move's view.
double FloatEvaluate(const FloatNetwork& net, const NetworkSample& s);
// Adds the sample's gradient of its loss to `grad` (Count() entries) and marks the feature rows
// it wrote in `touched` (FeatureRows() entries); returns the loss.
double AddSampleGradient(const FloatNetwork& net, const SampleFeatures& f, float target, float* grad,
                         std::uint8_t* touched);
double MeanLoss(const FloatNetwork& net, const std::vector<NetworkSample>& samples, PartPool& pool);

// Called after every epoch with its number and the training loss of its batches.
using EpochReport = std::function<void(int epoch, double loss, const FloatNetwork& net)>;
void TrainNetwork(FloatNetwork& net, const std::vector<NetworkSample>& samples, const NetworkTrainerSettings& settings,
                  PartPool& pool, const EpochReport& report);

// The trainer's own random numbers (splitmix64), the same on every compiler and library.
struct TrainerRandom {
    std::uint64_t state;
    std::uint64_t Next();
    double Unit();  // in [0, 1)
};
