/*
 * Cuts the steady clock's millisecond count to 32 bits, which wraps about every 49.7 days.
 */
#include "board/ticks.h"

#include <chrono>

std::uint32_t GetTicks() {
    using namespace std::chrono;
    return std::uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
