#include "platform/large_pages.h"

#include <cstdint>
#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace platform {

#if defined(__linux__)

// Transparent huge pages are 2 MB on the machines the engine runs on; a region must start on
// such a boundary for the kernel to back it with them.
constexpr std::size_t HUGE_PAGE = std::size_t(2) << 20;

std::size_t Rounded(std::size_t bytes) { return (bytes + HUGE_PAGE - 1) / HUGE_PAGE * HUGE_PAGE; }

void* AllocateLarge(std::size_t bytes) {
    if (bytes == 0) return nullptr;
    const std::size_t size = Rounded(bytes);
    // One huge page more than needed, so that a boundary lies inside; the ends are given back.
    void* raw = mmap(nullptr, size + HUGE_PAGE, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + HUGE_PAGE - 1) / HUGE_PAGE * HUGE_PAGE;
    if (aligned > start) munmap(raw, aligned - start);
    const std::uintptr_t tail = start + size + HUGE_PAGE - (aligned + size);
    if (tail > 0) munmap(reinterpret_cast<void*>(aligned + size), tail);
    void* memory = reinterpret_cast<void*>(aligned);
#if defined(MADV_HUGEPAGE)
    // Only advice: a kernel without huge pages refuses it, and the memory works as it is.
    madvise(memory, size, MADV_HUGEPAGE);
#endif
    return memory;
}

void FreeLarge(void* memory, std::size_t bytes) {
    if (memory) munmap(memory, Rounded(bytes));
}

#else

// Elsewhere the standard library's zeroed memory, which the system also hands out lazily.
void* AllocateLarge(std::size_t bytes) { return bytes == 0 ? nullptr : std::calloc(bytes, 1); }

void FreeLarge(void* memory, std::size_t) { std::free(memory); }

#endif

}  // namespace platform
