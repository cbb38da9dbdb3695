#include "frontend/tunables.h"

#include <cctype>
#include <cstdio>

#include "search/searcher.h"

namespace {

// The learning rate OpenBench's SPSA workloads are customarily started with.
constexpr double SPSA_LEARNING_RATE = 0.002;

bool SameName(const std::string& a, const char* b) {
    std::size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return i == a.size() && !b[i];
}

}  // namespace

std::vector<TunableRef> AllTunables() {
    std::vector<TunableRef> all;
    for (const Searcher& s : searchers) {
        if (!s.tunables) continue;
        const TunableSet set = s.tunables();
        for (std::size_t i = 0; i < set.rows.size(); ++i) all.push_back(TunableRef{set, i});
    }
    return all;
}

std::optional<TunableRef> FindTunable(const std::string& name) {
    for (const TunableRef& t : AllTunables())
        if (SameName(name, t.row().name)) return t;
    return std::nullopt;
}

int PrintTuneParams() {
    const std::vector<TunableRef> all = AllTunables();
    for (const TunableRef& t : all) {
        const Tunable& r = t.row();
        std::printf("%s, int, %d, %d, %d, %d, %g\n", r.name, *r.value, r.min, r.max, r.step, SPSA_LEARNING_RATE);
    }
    return int(all.size());
}
