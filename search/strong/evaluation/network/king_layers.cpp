#include "search/strong/evaluation/network/king_layers.h"

#include <algorithm>

#include "search/strong/evaluation/network/vector_clones.h"

namespace strong {

namespace {

using Row = const std::int16_t*;
constexpr int H = KING_NET_HIDDEN;

KH_VECTOR_CLONES void MoveOne(Row from, Row off, Row on, std::int16_t* to) {
    for (int h = 0; h < H; ++h) to[h] = std::int16_t(from[h] - off[h] + on[h]);
}

KH_VECTOR_CLONES void CaptureOne(Row from, Row off, Row taken, Row on, std::int16_t* to) {
    for (int h = 0; h < H; ++h) to[h] = std::int16_t(from[h] - off[h] - taken[h] + on[h]);
}

KH_VECTOR_CLONES void MoveTwo(Row from, Row off1, Row off2, Row on1, Row on2, std::int16_t* to) {
    for (int h = 0; h < H; ++h) to[h] = std::int16_t(from[h] - off1[h] - off2[h] + on1[h] + on2[h]);
}

KH_VECTOR_CLONES void Copy(Row from, std::int16_t* to) {
    for (int h = 0; h < H; ++h) to[h] = from[h];
}

KH_VECTOR_CLONES void Add(Row row, std::int16_t* to) {
    for (int h = 0; h < H; ++h) to[h] = std::int16_t(to[h] + row[h]);
}

KH_VECTOR_CLONES void Subtract(Row row, std::int16_t* to) {
    for (int h = 0; h < H; ++h) to[h] = std::int16_t(to[h] - row[h]);
}

KH_PLAIN_LOOPS void AddPlain(Row row, std::int16_t* to) {
    for (int h = 0; h < H; ++h) to[h] = std::int16_t(to[h] + row[h]);
}

// A block of BLOCK squared clipped sums times weights of at most 127 stays inside 32 bits.
constexpr int BLOCK = 256;
static_assert(std::int64_t(BLOCK) * KING_NET_QA * KING_NET_QA * KING_NET_MAX_OUTPUT_WEIGHT <= INT32_MAX);
static_assert(H % BLOCK == 0);

// The clipped sum times its weight fits 16 bits (the file's weights are checked), so the
// vectoriser multiplies in 16-bit lanes and then by the clipped sum again into 32-bit pairs. Two
// loops, because the vectoriser finds that pattern only across arrays.
KH_VECTOR_CLONES std::int32_t BlockVector(Row sums, Row weights) {
    alignas(64) std::array<std::int16_t, BLOCK> clipped, weighted;
    for (int h = 0; h < BLOCK; ++h) {
        const std::int16_t low = sums[h] > 0 ? sums[h] : std::int16_t(0);
        const std::int16_t v = low < KING_NET_QA ? low : std::int16_t(KING_NET_QA);
        clipped[std::size_t(h)] = v;
        weighted[std::size_t(h)] = std::int16_t(v * weights[h]);
    }
    std::int32_t total = 0;
    for (int h = 0; h < BLOCK; ++h) total += weighted[std::size_t(h)] * clipped[std::size_t(h)];
    return total;
}

KH_PLAIN_LOOPS std::int64_t HalfPlain(Row sums, Row weights) {
    std::int64_t total = 0;
    for (int h = 0; h < H; ++h) {
        const std::int64_t clipped = std::clamp<std::int64_t>(sums[h], 0, KING_NET_QA);
        total += clipped * clipped * weights[h];
    }
    return total;
}

}  // namespace

void KingCopy(const std::int16_t* from, std::int16_t* to) { Copy(from, to); }
void KingAddRow(const KingNetwork& net, int feature, std::int16_t* sums) { Add(net.Row(feature), sums); }
void KingSubtractRow(const KingNetwork& net, int feature, std::int16_t* sums) { Subtract(net.Row(feature), sums); }

void KingApplyChanges(const KingNetwork& net, const KingFeatureChanges& changes, const std::int16_t* from,
                      std::int16_t* to) {
    auto row = [&](int feature) { return net.Row(feature); };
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

void KingSumsPlain(const KingNetwork& net, const int* features, int count, std::int16_t* sums) {
    for (int h = 0; h < H; ++h) sums[h] = net.feature_bias[std::size_t(h)];
    for (int i = 0; i < count; ++i) AddPlain(net.Row(features[i]), sums);
}

std::int64_t KingOutputSumPlain(const KingNetwork& net, int bucket, const std::int16_t* us, const std::int16_t* them) {
    const std::int16_t* w = net.output_weights[std::size_t(bucket)].data();
    return HalfPlain(us, w) + HalfPlain(them, w + H);
}

std::int64_t KingOutputSumVector(const KingNetwork& net, int bucket, const std::int16_t* us, const std::int16_t* them) {
    const std::int16_t* w = net.output_weights[std::size_t(bucket)].data();
    std::int64_t total = 0;
    for (int b = 0; b < H; b += BLOCK) {
        total += BlockVector(us + b, w + b);
        total += BlockVector(them + b, w + H + b);
    }
    return total;
}

}  // namespace strong
