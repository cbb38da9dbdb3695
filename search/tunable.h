// A searcher's constant that matches may tune (SPSA-style): a tuning build lets the drivers
// show and set it, a normal build offers none. The range and step are the tuner's: the value
// it starts from lies inside, and it perturbs by about the step.
#pragma once
#include <cstddef>
#include <span>

struct Tunable {
    const char* name;
    const int* value;   // the value the search reads now
    int default_value;  // the build's own value
    int min, max;
    int step;
};

// A searcher's tunables as a driver reaches them: the rows, and the setter of rows[index] that
// also brings whatever is derived from it up to date. The drivers pass only values in range.
struct TunableSet {
    std::span<const Tunable> rows;
    void (*set)(std::size_t index, int value);
};
