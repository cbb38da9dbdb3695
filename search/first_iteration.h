// The hard limit of a first iteration, the same for both searchers. Iteration 1 runs to its end
// in normal play, whatever the budget, so there is always a move: it may take this many times
// the budget, and never less than the floor. Only a board so crowded that the first iteration
// alone outlasts that is cut there too.
#pragma once
#include <cstdint>

inline constexpr std::int64_t FIRST_ITERATION_FACTOR = 2;
inline constexpr std::int64_t FIRST_ITERATION_FLOOR_MS = 100;

constexpr std::int64_t FirstIterationLimitMs(std::int64_t budget_ms) {
    const std::int64_t limit = budget_ms * FIRST_ITERATION_FACTOR;
    return limit > FIRST_ITERATION_FLOOR_MS ? limit : FIRST_ITERATION_FLOOR_MS;
}
