// The strong searcher: principal variation search with a table at every node, pruning and
// reductions, driven by soft and hard time limits, on a board of its own and on as many threads
// as it is given. It reads the game's position and leaves it as it found it.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "board/types.h"
#include "search/limits.h"
#include "search/score.h"
#include "search/searcher.h"

namespace strong {

// Told of each finished iteration and each window failure, as the seam's report.
using Report = std::function<void(const IterationReport&)>;

// Stops early, keeping the best move found so far, when abort_search is raised (search/abort.h).
// Under the seam's limits; their search_moves are not read here (the caller narrows the root
// moves, search/root_moves.h).
SearchOutcome Think(const GoLimits& limits, const Report& report);
// The evaluation of the game's position, term by term and as the search uses it, as lines of text.
std::vector<std::string> ExplainEvaluation();
// The nodes of the running (or last) search, as its main thread last counted them; from any thread.
std::uint64_t RunningNodes();
// Forgets everything learnt from earlier searches: the table, histories and killers.
void ClearSearch();
// The margins and reductions of search/strong/search_params.h, in a tuning build; none otherwise.
TunableSet Tunables();

}  // namespace strong
