#include "search/strong/evaluation/network/accumulator.h"

#include "search/strong/evaluation/network/vector_clones.h"

namespace strong {

namespace {

using Row = const std::int16_t*;

// One pass over the units for the usual moves: a quiet move, a capture, castling.
KH_VECTOR_CLONES void MoveOne(Row from, Row off, Row on, std::int16_t* to) {
    for (int h = 0; h < NETWORK_HIDDEN; ++h) to[h] = std::int16_t(from[h] - off[h] + on[h]);
}

KH_VECTOR_CLONES void CaptureOne(Row from, Row off, Row taken, Row on, std::int16_t* to) {
    for (int h = 0; h < NETWORK_HIDDEN; ++h) to[h] = std::int16_t(from[h] - off[h] - taken[h] + on[h]);
}

KH_VECTOR_CLONES void MoveTwo(Row from, Row off1, Row off2, Row on1, Row on2, std::int16_t* to) {
    for (int h = 0; h < NETWORK_HIDDEN; ++h) to[h] = std::int16_t(from[h] - off1[h] - off2[h] + on1[h] + on2[h]);
}

KH_VECTOR_CLONES void Copy(Row from, std::int16_t* to) {
    for (int h = 0; h < NETWORK_HIDDEN; ++h) to[h] = from[h];
}

KH_VECTOR_CLONES void Add(Row row, std::int16_t* to) {
    for (int h = 0; h < NETWORK_HIDDEN; ++h) to[h] = std::int16_t(to[h] + row[h]);
}

KH_VECTOR_CLONES void Subtract(Row row, std::int16_t* to) {
    for (int h = 0; h < NETWORK_HIDDEN; ++h) to[h] = std::int16_t(to[h] - row[h]);
}

}  // namespace

// Sums of 16 bits wrap alike in any order, so every path gives the same sums.
void RefreshPerspective(const Network& net, const int* features, int count, std::int16_t* sums) {
    Copy(net.feature_bias.data(), sums);
    for (int i = 0; i < count; ++i) Add(net.feature_weights[features[i]].data(), sums);
}

void ApplyChanges(const Network& net, const FeatureChanges& changes, const std::int16_t* from, std::int16_t* to) {
    auto row = [&](int feature) { return net.feature_weights[feature].data(); };
    const auto& off = changes.removed;
    const auto& on = changes.added;
    if (changes.removed_count == 1 && changes.added_count == 1) return MoveOne(from, row(off[0]), row(on[0]), to);
    if (changes.removed_count == 2 && changes.added_count == 1)
        return CaptureOne(from, row(off[0]), row(off[1]), row(on[0]), to);
    if (changes.removed_count == 2 && changes.added_count == 2)
        return MoveTwo(from, row(off[0]), row(off[1]), row(on[0]), row(on[1]), to);
    Copy(from, to);
    for (int i = 0; i < changes.removed_count; ++i) Subtract(row(off[i]), to);
    for (int i = 0; i < changes.added_count; ++i) Add(row(on[i]), to);
}

}  // namespace strong
