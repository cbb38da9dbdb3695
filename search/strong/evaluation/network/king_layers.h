// The king-set network's two layers on the sums of its hidden units. The hidden sums of a
// perspective are the hidden biases plus the rows of every input that is on; a move changes a
// few inputs, so a child's sums are its parent's with a few rows added and taken away. The
// output squares each clipped sum and weighs it. Each loop is built for the vectoriser (for AVX2
// too where it can, see vector_clones.h); the output also has a plain loop that says what the
// vector one computes, kept from the vectoriser as the reference the tests hold it to.
#pragma once
#include <array>
#include <cstdint>

#include "search/strong/evaluation/network/king_network.h"

namespace strong {

struct KingAccumulator {
    alignas(64) std::array<std::array<std::int16_t, KING_NET_HIDDEN>, 2> sums;  // by perspective, White first
};

// The inputs a move turns off and on for one perspective: at most two each (a capture takes a
// piece away, castling moves two).
struct KingFeatureChanges {
    std::array<int, 2> removed, added;
    int removed_count = 0, added_count = 0;
};

// Sums of 16 bits wrap alike in any order, so every path gives the same sums.
void KingCopy(const std::int16_t* from, std::int16_t* to);
void KingAddRow(const KingNetwork& net, int feature, std::int16_t* sums);
void KingSubtractRow(const KingNetwork& net, int feature, std::int16_t* sums);
// `to` = `from` with the changes' rows taken away and added.
void KingApplyChanges(const KingNetwork& net, const KingFeatureChanges& changes, const std::int16_t* from,
                      std::int16_t* to);
// The sums with exactly these inputs on, by a plain loop: the reference of every faster path.
void KingSumsPlain(const KingNetwork& net, const int* features, int count, std::int16_t* sums);

// The weighted sum of the squared clipped sums of output set `bucket`, before the bias.
std::int64_t KingOutputSumPlain(const KingNetwork& net, int bucket, const std::int16_t* us, const std::int16_t* them);
std::int64_t KingOutputSumVector(const KingNetwork& net, int bucket, const std::int16_t* us, const std::int16_t* them);

// Centipawns for the side to move from the weighted sum.
constexpr std::int64_t KingOutputCentipawns(const KingNetwork& net, int bucket, std::int64_t sum) {
    return (sum / KING_NET_QA + net.output_bias[std::size_t(bucket)]) * KING_NET_SCALE / (KING_NET_QA * KING_NET_QB);
}

}  // namespace strong
