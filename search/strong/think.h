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

// One finished iteration, for the thinking lines.
struct Info {
    int depth;
    int seldepth;
    int score;         // from the side to move's view; mates as MATE_SCORE - plies
    long long nodes;   // all nodes of the search so far, quiescence included
    long long qnodes;  // of those, quiescence nodes
    long long iteration_nodes;
    long long iteration_qnodes;
    int time_ms;
    int iteration_ms;
    int hashfull;  // parts per thousand
    const std::uint32_t* pv;
    int pv_length;
    int rank;  // 1 for the best line; 0 when only the best is sought
    // Not EXACT for a line of an aspiration failure: the iteration goes on with a wider window.
    // The console's and xboard's lines leave these out.
    Bound bound = Bound::EXACT;
    // The line of a weaker move a search at a chosen strength plays, sent after the best lines.
    bool played = false;
    long long tbhits = -1;  // endgame-table probes that answered; -1 when no tables are in use
};

struct Result {
    std::uint32_t best = 0;    // 0 only when the side to move has no legal move
    std::uint32_t ponder = 0;  // the expected reply, 0 when unknown
    int score = 0;
    int depth = 0;
    long long nodes = 0;
};

using Report = std::function<void(const Info&)>;

// Stops early, keeping the best move found so far, when abort_search is raised (search/abort.h).
// Under the seam's limits; their search_moves are not read here (the caller narrows the root
// moves, search/root_moves.h).
Result Think(const GoLimits& limits, const Report& report);
// The evaluation of the game's position, term by term and as the search uses it, as lines of text.
std::vector<std::string> ExplainEvaluation();
// The nodes of the running (or last) search, as its main thread last counted them; from any thread.
std::uint64_t RunningNodes();
// Forgets everything learnt from earlier searches: the table, histories and killers.
void ClearSearch();
// The margins and reductions of search/strong/search_params.h, in a tuning build; none otherwise.
TunableSet Tunables();

}  // namespace strong
