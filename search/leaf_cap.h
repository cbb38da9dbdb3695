// The bound on one leaf's capture search, the same for both searchers. However crowded the
// board, a capture search begun at a leaf of the full-width search ends after this many nodes,
// scoring the rest of its nodes as they stand. Ordinary positions never come near it (the
// benchmarks' largest leaves take about a thousand), but thirty queens trading on every square
// would keep one leaf busy for days, and `go depth 1` would never answer. The bound is a
// setting (settings.h) so that a harness can make crowded boards cheap without a build of its own.
#pragma once
#include "settings/settings.h"

inline constexpr long long& leaf_qnode_cap = settings.leaf_qnode_cap;
