// The hidden layer's sums before clipping, one row per perspective: the hidden biases plus the
// weights of every input that is on. A move changes a few inputs, so its child's sums are the
// parent's with a few rows added and taken away, not a sum over the whole board.
#pragma once
#include <array>
#include <cstdint>

#include "search/strong/evaluation/network/network.h"

namespace strong {

struct Accumulator {
    alignas(64) std::array<std::array<std::int16_t, NETWORK_HIDDEN>, 2> sums;  // by perspective, White first
};

// The inputs a move turns off and on for one perspective: at most two each (a capture takes a
// piece away, castling moves two).
struct FeatureChanges {
    std::array<int, 2> removed, added;
    int removed_count = 0, added_count = 0;
};

// The sums of one perspective with exactly these inputs on.
void RefreshPerspective(const Network& net, const int* features, int count, std::int16_t* sums);
// `to` = `from` with the changes' rows taken away and added, for one perspective.
void ApplyChanges(const Network& net, const FeatureChanges& changes, const std::int16_t* from, std::int16_t* to);

}  // namespace strong
