// The engine's one pseudo-random generator. Its rule is fixed: the Zobrist keys, and so every
// book file ever written, depend on it.
#pragma once
#include <cstdint>

void SeedRand(std::uint32_t seed);
int Rand();  // 0..32767
