// The millisecond wall clock of time control and timing.
#pragma once
#include <cstdint>

// Seconds since the epoch * 1000 + milliseconds, in 32 bits: it wraps, so compare differences.
std::uint32_t GetMs();
// Time since an arbitrary start, for seeding and for timing the book compiler.
std::uint32_t GetTicks();
