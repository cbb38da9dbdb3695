// The millisecond tick counter of the monotonic clock: time since an arbitrary start, for
// seeding the generator at start-up, for timing the book compiler and perft, and under the
// search's clock (search/clock.h). Only differences mean anything, and they survive the 32-bit
// wrap.
#pragma once
#include <cstdint>

std::uint32_t GetTicks();
