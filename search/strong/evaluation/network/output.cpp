#include "search/strong/evaluation/network/output.h"

#include <algorithm>

#include "search/strong/evaluation/network/vector_clones.h"

namespace strong {

namespace {

// One half's sum stays inside 32 bits whatever weights a file holds; the two halves and the
// bias are added in 64.
static_assert(std::int64_t(NETWORK_HIDDEN) * NETWORK_QA * 32768 < (std::int64_t(1) << 31));

// The plain path, kept from the vectoriser, so that it stays the reference the vector path is
// checked against.
KH_PLAIN_LOOPS std::int32_t HalfScalar(const std::int16_t* sums, const std::int16_t* weights) {
    std::int32_t total = 0;
    for (int h = 0; h < NETWORK_HIDDEN; ++h) total += std::clamp<std::int32_t>(sums[h], 0, NETWORK_QA) * weights[h];
    return total;
}

// The same loop left to the vectoriser, which multiplies pairs of 16-bit lanes into 32-bit sums.
KH_VECTOR_CLONES std::int32_t HalfVector(const std::int16_t* sums, const std::int16_t* weights) {
    std::int32_t total = 0;
    for (int h = 0; h < NETWORK_HIDDEN; ++h) {
        const std::int16_t clipped = std::clamp<std::int16_t>(sums[h], 0, NETWORK_QA);
        total += std::int32_t(clipped) * weights[h];
    }
    return total;
}

}  // namespace

std::int64_t OutputSumScalar(const Network& net, const std::int16_t* us, const std::int16_t* them) {
    return std::int64_t(HalfScalar(us, net.output_weights.data())) +
           HalfScalar(them, net.output_weights.data() + NETWORK_HIDDEN) + net.output_bias;
}

std::int64_t OutputSumVector(const Network& net, const std::int16_t* us, const std::int16_t* them) {
    return std::int64_t(HalfVector(us, net.output_weights.data())) +
           HalfVector(them, net.output_weights.data() + NETWORK_HIDDEN) + net.output_bias;
}

}  // namespace strong
