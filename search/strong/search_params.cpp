// The strong search's constants as the drivers reach them: a tuning build offers every row of
// search_params.h and sets it, a normal build offers none, its constants being folded in.
#include "search/strong/search_params.h"

#include "search/strong/think.h"
#include "search/strong/worker.h"

namespace strong {

namespace {

#ifdef KH_TUNING
#define STRONG_PARAM_ROW(name, value, min, max, step) Tunable{#name, &name, value, min, max, step},
constexpr Tunable rows[] = {STRONG_SEARCH_PARAMS(STRONG_PARAM_ROW)};
#undef STRONG_PARAM_ROW

#define STRONG_PARAM_VARIABLE(name, value, min, max, step) &name,
int* const variables[] = {STRONG_SEARCH_PARAMS(STRONG_PARAM_VARIABLE)};
#undef STRONG_PARAM_VARIABLE

void Set(std::size_t index, int value) {
    *variables[index] = value;
    // The reduction table is computed from two of them.
    RefillReductions();
}
#endif

}  // namespace

TunableSet Tunables() {
#ifdef KH_TUNING
    return TunableSet{rows, Set};
#else
    return TunableSet{{}, nullptr};
#endif
}

}  // namespace strong
