// Memory for the engine's large tables, on the system's huge pages where it offers them: a
// table probed at random addresses spends much of its time on address-translation misses, and
// a huge page covers 512 of the usual pages with one translation. Where the system has no such
// pages (or no way to ask for them) the memory is ordinary. Either way it comes zeroed and is
// given by the system page by page as it is first written, so a fresh table costs nothing until
// it is used.
#pragma once
#include <cstddef>

namespace platform {

// `bytes` of zeroed memory, or nullptr when there is not that much. On Linux it starts on a
// huge-page boundary and the kernel is asked to back it with huge pages.
void* AllocateLarge(std::size_t bytes);
// Gives back what AllocateLarge gave for the same `bytes`; nullptr is ignored.
void FreeLarge(void* memory, std::size_t bytes);

}  // namespace platform
