// Runs the real protocol driver in-process on a few lines: the lines go in, the driver ends at
// the end of them (its way out throws instead of ending the test program), and the test then
// reads the state the lines left.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>
#include <string>

#include "frontend/input.h"
#include "frontend/xboard.h"

namespace kh_test {

struct DriverEnded : std::runtime_error {
    DriverEnded() : std::runtime_error("driver ended") {}
};

[[noreturn]] inline void ThrowOnQuit(int) { throw DriverEnded(); }

// Feeds the lines to a fresh driver and returns what it printed.
inline std::string DriveXboard(std::string lines) {
    std::FILE* in = fmemopen(lines.data(), lines.size(), "r");
    EXPECT_NE(in, nullptr);
    if (!in) return {};
    void (*saved_hook)(int) = quit_hook;
    quit_hook = ThrowOnQuit;
    SetInputStream(in);
    ::testing::internal::CaptureStdout();
    EXPECT_THROW(XboardLoop(), DriverEnded);
    std::string out = ::testing::internal::GetCapturedStdout();
    SetInputStream(nullptr);
    quit_hook = saved_hook;
    std::fclose(in);
    return out;
}

}  // namespace kh_test
