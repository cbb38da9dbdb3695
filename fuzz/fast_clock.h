// How much faster than real time the engine's clock runs in the fuzz targets (fast_clock.cpp).
#pragma once

namespace fuzz {

inline constexpr int CLOCK_SPEED = 32;

// While on, every read of the engine's clock moves it on by exactly one millisecond and nothing
// else does: a search's use of time is then a count of its clock reads, the same on every run,
// so a limit overstepped by a single millisecond is seen however busy the machine is.
void SetSteppingClock(bool on);

}  // namespace fuzz
