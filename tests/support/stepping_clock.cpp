// Linked into the unit tests ahead of the engine's library, this GetMs takes the place of the
// library's own (search/clock.cpp), as the fuzz targets' fast clock does.
#include "tests/support/stepping_clock.h"

#include <atomic>
#include <chrono>

#include "search/clock.h"

namespace {

std::atomic<bool> stepping{false};
std::atomic<std::uint32_t> stepped{0};

std::uint32_t SteadyMs() {
    using namespace std::chrono;
    return std::uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace

std::uint32_t GetMs() { return stepping ? stepped.fetch_add(1) + 1 : SteadyMs(); }

namespace kh_test {

// It starts near the 32-bit wrap, so every use of the clock must survive it.
SteppingClock::SteppingClock() {
    stepped = 0xFFFFFFFFu - 20;
    stepping = true;
}
SteppingClock::~SteppingClock() { stepping = false; }
std::uint32_t SteppingClock::Now() const { return stepped; }

}  // namespace kh_test
