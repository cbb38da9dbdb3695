// The engine's bench for testing frameworks (OpenBench, fishtest-like clients): the strong
// searcher over the benchmark positions at their fixed depths, each from a cleared table, with
// the total printed last as "N nodes M nps". `kestrelhaven bench` on the command line and
// `bench` under UCI run it; the console's bench keeps its own meaning.
#pragma once
#include <cstdint>

// Prints the total line and returns the node count; leaves a new game on the board.
std::uint64_t RunBench();
