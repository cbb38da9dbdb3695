#include "search/clock.h"

#include <chrono>

std::uint32_t GetMs() {
    using namespace std::chrono;
    return std::uint32_t(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}
