// How much memory the engine may still be given, so that a table too large for it is refused
// when it is asked for. The system hands out memory page by page as it is first written: a
// table larger than what is left is allocated without complaint, and the first clear of it
// (every page written) gets the engine killed, inside a container's limit or outside it.
#pragma once
#include <cstdint>

namespace platform {

inline constexpr std::uint64_t UNKNOWN_MEMORY = UINT64_MAX;

// The bytes this process may still be given: the system's available memory and free swap, and
// under a memory control group (version 1 or 2) what the limits of the group and of the groups
// above it leave; UNKNOWN_MEMORY where the system does not say.
std::uint64_t AvailableMemory();

}  // namespace platform
