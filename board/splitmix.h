// A pseudo-random stream of 64-bit numbers from any seed (splitmix64), the same on every platform
// and standard library, so a seed names one self-play game or one set of openings for good.
// Apart from the engine's own generator (board/random.h), whose stream the keys depend on.
#pragma once
#include <cstdint>

inline std::uint64_t NextRandom(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}
