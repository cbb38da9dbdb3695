// The strong evaluation's network: for each side's perspective 768 inputs (a piece of either
// colour on a square), one hidden layer of NETWORK_HIDDEN clipped units that both perspectives
// compute with the same weights, and one output from both halves, the side to move's first.
// Integers throughout: hidden weights in units of 1/NETWORK_QA, output weights of 1/NETWORK_QB.
#pragma once
#include <array>
#include <cstdint>

namespace strong {

inline constexpr int NETWORK_INPUTS = 768;
inline constexpr int NETWORK_HIDDEN = 256;
inline constexpr int NETWORK_QA = 255;     // a hidden unit's 1.0, and where it clips
inline constexpr int NETWORK_QB = 1024;    // an output weight's 1.0
inline constexpr int NETWORK_SCALE = 400;  // centipawns of an output of 1.0

// What a network's output means: an evaluation of its own, or what to add to the hand-written
// evaluation (a network trained on little data learns the corrections sooner than the whole).
inline constexpr std::uint32_t NETWORK_ALONE = 0;
inline constexpr std::uint32_t NETWORK_OVER_HAND = 1;

struct Network {
    alignas(64) std::array<std::array<std::int16_t, NETWORK_HIDDEN>, NETWORK_INPUTS> feature_weights;
    alignas(64) std::array<std::int16_t, NETWORK_HIDDEN> feature_bias;
    // The side to move's half first, then the other side's.
    alignas(64) std::array<std::int16_t, 2 * NETWORK_HIDDEN> output_weights;
    std::int32_t output_bias;  // in units of 1/(NETWORK_QA * NETWORK_QB)
    std::uint32_t base;        // NETWORK_ALONE or NETWORK_OVER_HAND
};

// The input a piece (colour 0 White, 1 Black; type 1 pawn to 6 king) on a square is for one
// perspective: the perspective's own pieces first, and Black sees the board turned, so that
// both sides read their pieces from their own first rank and one set of weights serves both.
constexpr int FeatureIndex(int perspective, int color, int type, int sq) {
    return ((color != perspective) * 6 + type - 1) * 64 + (perspective == 0 ? sq : sq ^ 56);
}
static_assert(FeatureIndex(0, 0, 1, 8) == FeatureIndex(1, 1, 1, 48), "a pawn on its second rank reads alike");
static_assert(FeatureIndex(1, 0, 6, 4) == 11 * 64 + 60 && FeatureIndex(0, 1, 6, 63) == NETWORK_INPUTS - 1);

}  // namespace strong
