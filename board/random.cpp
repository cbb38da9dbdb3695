/*
 * Steps one shared 32-bit linear congruential state; equal seeds replay equal sequences.
 */
#include "board/random.h"

namespace {
std::uint32_t rand_state = 1;
}

void SeedRand(std::uint32_t seed) { rand_state = seed; }

int Rand() {
    rand_state = rand_state * 214013u + 2531011u;
    return int((rand_state >> 16) & 0x7FFF);
}
