// How long the classic search may think on one move under a driver's limits.
#pragma once
#include <cstdint>

#include "search/searcher.h"

inline constexpr std::uint32_t UNLIMITED_MS = 0x7fffffff;  // about 24 days: no practical limit

struct TimeBudget {
    std::uint32_t soft_ms;  // no new iteration starts after this
    std::uint32_t hard_ms;  // the running iteration is abandoned here
};

TimeBudget ClassicBudget(const GoLimits& limits);
