// The searchers' tunable constants (search/searcher.h) as the drivers reach them: found by name
// for UCI's setoption, and listed in the form an SPSA tuner reads. A normal build has none.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "search/searcher.h"

struct TunableRef {
    TunableSet set;
    std::size_t index;
    const Tunable& row() const { return set.rows[index]; }
    void Set(int value) const { set.set(index, value); }
};

// Every searcher's tunables, in the searchers' order and then their rows' order.
std::vector<TunableRef> AllTunables();
// The tunable of that name, in any case.
std::optional<TunableRef> FindTunable(const std::string& name);
// "kestrelhaven tune-params": one "NAME, int, value, min, max, step, rate" line per tunable on
// standard output, as OpenBench's SPSA tuning takes them; the number of lines.
int PrintTuneParams();
