// The network's output from the two perspectives' sums: each sum clipped to 0..NETWORK_QA, the
// side to move's half and then the other's weighted by the output weights, in centipawns from
// the side to move's view. Two paths give the same number: one the compiler vectorises (for
// AVX2 too where it can, see vector_clones.h), and a plain loop that says what both compute.
#pragma once
#include <cstdint>

#include "search/strong/evaluation/network/network.h"

namespace strong {

// The weighted sum of the clipped sums plus the output bias, before scaling to centipawns.
std::int64_t OutputSumScalar(const Network& net, const std::int16_t* us, const std::int16_t* them);
std::int64_t OutputSumVector(const Network& net, const std::int16_t* us, const std::int16_t* them);

constexpr std::int64_t OutputCentipawns(std::int64_t sum) { return (sum * NETWORK_SCALE / (NETWORK_QA * NETWORK_QB)); }

}  // namespace strong
