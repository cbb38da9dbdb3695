// How much faster than real time the engine's clock runs in the fuzz targets (fast_clock.cpp).
#pragma once

namespace fuzz {

inline constexpr int CLOCK_SPEED = 32;

}  // namespace fuzz
