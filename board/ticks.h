// The millisecond tick counter: time since an arbitrary start, for seeding the generator at
// start-up and for timing the book compiler and perft. Only differences mean anything, and they
// survive the 32-bit wrap. (The search's budget runs on the wall clock of search/clock.h.)
#pragma once
#include <cstdint>

std::uint32_t GetTicks();
