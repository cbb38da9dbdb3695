#include "search/clock.h"

#include "board/ticks.h"

std::uint32_t GetMs() { return GetTicks(); }
