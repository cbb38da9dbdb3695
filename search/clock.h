// The millisecond wall clock of time control and of the search's timing output.
#pragma once
#include <cstdint>

// Seconds since the epoch * 1000 + milliseconds, in 32 bits: it wraps, so compare differences.
std::uint32_t GetMs();
