// The millisecond clock of time control and of the search's timing output.
#pragma once
#include <cstdint>

// Milliseconds on the monotonic clock (board/ticks.h), in 32 bits: it wraps, so compare
// differences. Never the wall clock: a system clock stepped back or forward during a search
// would stretch or cut its budget.
std::uint32_t GetMs();
