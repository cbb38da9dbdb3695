#include "platform/large_pages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

// Sizes on and off the huge-page grain: one byte, one cache line, a little more than one and a
// half huge pages, the strong table's default.
TEST(LargePages, MemoryIsZeroedWritableAndAlignedForHugePages) {
    for (std::size_t bytes : {std::size_t(1), std::size_t(64), (std::size_t(3) << 20) + 1, std::size_t(64) << 20}) {
        SCOPED_TRACE(bytes);
        auto* memory = static_cast<unsigned char*>(platform::AllocateLarge(bytes));
        ASSERT_NE(memory, nullptr);
        EXPECT_EQ(memory[0], 0);
        EXPECT_EQ(memory[bytes - 1], 0);
        // Every small page of it can be written and read back, and so can the last byte.
        for (std::size_t at = 0; at < bytes; at += 4096) memory[at] = static_cast<unsigned char>(at >> 12 | 1);
        for (std::size_t at = 0; at < bytes; at += 4096)
            ASSERT_EQ(memory[at], static_cast<unsigned char>(at >> 12 | 1)) << at;
        memory[bytes - 1] = 0xA5;
        EXPECT_EQ(memory[bytes - 1], 0xA5);
#if defined(__linux__)
        // A huge page backs only a region that starts on its boundary.
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(memory) % (std::uintptr_t(2) << 20), 0u);
#endif
        platform::FreeLarge(memory, bytes);
    }
}

TEST(LargePages, NothingIsAskedForNothing) {
    EXPECT_EQ(platform::AllocateLarge(0), nullptr);
    platform::FreeLarge(nullptr, 0);
}

}  // namespace
