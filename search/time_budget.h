// How long a searcher may think on one move: the one budget type of both searchers, each
// with its own function from the driver's limits (ClassicBudget, StrongBudget).
#pragma once
#include <cstdint>

inline constexpr std::uint32_t UNLIMITED_MS = 0x7fffffff;  // about 24 days: no practical limit

struct TimeBudget {
    std::uint32_t soft_ms;  // no new iteration starts after this
    std::uint32_t hard_ms;  // the running iteration is abandoned here
};
