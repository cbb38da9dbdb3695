// The strong evaluation's network, standing alone: for each side's perspective, 768 inputs (a
// piece of either colour on a square) in one of a few sets chosen by where that side's own king
// stands, a hidden layer of KING_NET_HIDDEN units that both perspectives compute with the same
// weights, squared after clipping, and one output from both halves, the side to move's first,
// with a set of output weights for each range of the number of pieces left.
//
// The king's square picks the input set after the board is turned left-right for a king on the
// e-h files, so the weights learn one half of the board and serve both; a king that crosses
// between the d and e files or into another set changes every input of its side, which a
// table of the sums last computed in each set (the refresh table) turns into a few rows.
//
// Integers throughout: hidden weights in units of 1/KING_NET_QA, output weights of 1/KING_NET_QB.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

namespace strong {

inline constexpr int KING_NET_INPUTS = 768;  // per king set: 2 colours x 6 types x 64 squares
inline constexpr int KING_NET_HIDDEN = 512;
inline constexpr int KING_NET_QA = 255;     // a hidden unit's 1.0, and where it clips
inline constexpr int KING_NET_QB = 64;      // an output weight's 1.0
inline constexpr int KING_NET_SCALE = 400;  // centipawns of an output of 1.0
inline constexpr int KING_NET_MAX_BUCKETS = 32;
inline constexpr int KING_NET_MAX_OUTPUTS = 8;
// A clipped sum times an output weight stays inside 16 bits when the weight is within this, which
// lets the vector path multiply in 16-bit lanes; files with larger output weights are refused.
inline constexpr int KING_NET_MAX_OUTPUT_WEIGHT = 127;
static_assert(KING_NET_QA * KING_NET_MAX_OUTPUT_WEIGHT <= 32767);

// Memory for the input weights, whose size the file decides, on cache lines.
struct AlignedFree {
    void operator()(std::int16_t* p) const { ::operator delete[](p, std::align_val_t(64)); }
};
using WeightRows = std::unique_ptr<std::int16_t[], AlignedFree>;
inline WeightRows NewWeightRows(std::size_t count) {
    return WeightRows(new (std::align_val_t(64)) std::int16_t[count]());
}

struct KingNetwork {
    int king_buckets = 1;    // input sets
    int output_buckets = 1;  // output weight sets
    // The input set of a king on each square of the left half, seen from its own side:
    // [rank * 4 + file], files a-d.
    std::array<std::uint8_t, 32> bucket_map{};
    // king_buckets * KING_NET_INPUTS rows of KING_NET_HIDDEN weights.
    WeightRows feature_weights;
    alignas(64) std::array<std::int16_t, KING_NET_HIDDEN> feature_bias{};
    // Per output set: the side to move's half first, then the other side's.
    alignas(64) std::array<std::array<std::int16_t, 2 * KING_NET_HIDDEN>, KING_NET_MAX_OUTPUTS> output_weights{};
    std::array<std::int32_t, KING_NET_MAX_OUTPUTS> output_bias{};  // in units of 1/(QA * QB)

    const std::int16_t* Row(int feature) const {
        return feature_weights.get() + std::size_t(feature) * KING_NET_HIDDEN;
    }
};

// Where one perspective's king puts that perspective's inputs: the input set, and whether the
// board is read turned left-right. Two squares with equal slots give every piece the same input.
struct KingSlot {
    int bucket;
    bool mirrored;
    int Index() const { return bucket * 2 + mirrored; }
    bool operator==(const KingSlot&) const = default;
};
inline constexpr int KING_SLOTS = 2 * KING_NET_MAX_BUCKETS;

// Black sees the board turned, so that both sides read their pieces from their own first rank.
constexpr int RelativeSquare(int perspective, int sq) { return perspective == 0 ? sq : sq ^ 56; }

constexpr KingSlot KingSlotOf(const std::array<std::uint8_t, 32>& map, int perspective, int king_sq) {
    int kr = RelativeSquare(perspective, king_sq);
    const bool mirrored = (kr & 7) >= 4;
    if (mirrored) kr ^= 7;
    return {map[(kr >> 3) * 4 + (kr & 7)], mirrored};
}

// The input a piece (colour 0 White, 1 Black; type 1 pawn to 6 king) on a square is for one
// perspective whose king stands in `slot`: the perspective's own pieces first.
constexpr int KingFeature(KingSlot slot, int perspective, int color, int type, int sq) {
    const int s = RelativeSquare(perspective, sq) ^ (slot.mirrored ? 7 : 0);
    return slot.bucket * KING_NET_INPUTS + ((color != perspective) * 6 + type - 1) * 64 + s;
}

// The output set for a board of `pieces` pieces, kings included.
constexpr int OutputBucket(int output_buckets, int pieces) {
    const int divisor = (32 + output_buckets - 1) / output_buckets;
    const int bucket = (pieces - 2) / divisor;
    return bucket < output_buckets - 1 ? bucket : output_buckets - 1;
}

namespace king_network_checks {
constexpr std::array<std::uint8_t, 32> ranks = {0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3,
                                                4, 4, 4, 4, 5, 5, 5, 5, 6, 6, 6, 6, 7, 7, 7, 7};
// A white king on g1 reads the board turned left-right; a black king on e8 is on its first rank.
static_assert(KingSlotOf(ranks, 0, 6) == KingSlot{0, true} && KingSlotOf(ranks, 1, 60) == KingSlot{0, true});
static_assert(KingSlotOf(ranks, 1, 3) == KingSlot{7, false});
static_assert(KingFeature({0, true}, 0, 0, 1, 15) == 8 && KingFeature({2, false}, 1, 1, 1, 48) == 2 * 768 + 8);
static_assert(KingFeature({1, false}, 0, 1, 6, 63) == 2 * KING_NET_INPUTS - 1);
static_assert(OutputBucket(8, 32) == 7 && OutputBucket(8, 2) == 0 && OutputBucket(8, 5) == 0 &&
              OutputBucket(8, 6) == 1 && OutputBucket(1, 32) == 0 && OutputBucket(3, 24) == 2);
}  // namespace king_network_checks

}  // namespace strong
