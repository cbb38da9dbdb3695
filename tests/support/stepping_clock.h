// The engine's millisecond clock in the unit tests (stepping_clock.cpp takes the place of the
// library's): the steady clock, except while a SteppingClock lives. Then every read moves the
// clock on by one millisecond, so a search's use of time is a count of its clock reads and the
// same on every run, however busy the machine.
#pragma once
#include <cstdint>

namespace kh_test {

class SteppingClock {
public:
    SteppingClock();
    ~SteppingClock();
    SteppingClock(const SteppingClock&) = delete;
    SteppingClock& operator=(const SteppingClock&) = delete;
    // The reading the next read of the engine's clock would return, less one.
    std::uint32_t Now() const;
};

}  // namespace kh_test
