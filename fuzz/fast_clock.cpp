// The engine's millisecond clock, run faster for the fuzz targets.
//
// Every budget, time control and hard limit in the engine is in milliseconds of this clock, and
// the first iteration may run to a floor of a tenth of a second however small the budget. Read
// in real time, that floor and the budgets an input asks for make a target spend most of its
// time waiting on searches of a few hundred thousand nodes. Each real millisecond here counts as
// CLOCK_SPEED of the engine's, so the same limits are reached, in the same order and by the same
// code, at a fraction of the cost. The search still reads the clock only every few nodes, so a
// search that ignores it is caught just the same.
//
// Linked into each target ahead of the engine's library, this definition takes the place of the
// library's own: the archive member that holds the real one is then never pulled in.
#include <chrono>
#include <cstdint>

#include "fuzz/fast_clock.h"
#include "search/clock.h"

namespace {

bool stepping = false;
std::uint32_t stepped = 0;

}  // namespace

void fuzz::SetSteppingClock(bool on) { stepping = on; }

// It starts where the real clock stands, so the values look like the engine's usual ones.
std::uint32_t GetMs() {
    if (stepping) return ++stepped;
    using namespace std::chrono;
    static const auto start = steady_clock::now();
    static const auto base = duration_cast<milliseconds>(start.time_since_epoch()).count();
    const auto us = duration_cast<microseconds>(steady_clock::now() - start).count();
    return std::uint32_t(base + us * fuzz::CLOCK_SPEED / 1000);
}
