// The strong searcher: principal variation search with a table at every node, pruning and
// reductions, driven by soft and hard time limits, on a board of its own and on as many threads
// as it is given. It reads the game's position and leaves it as it found it.
#pragma once
#include <cstdint>
#include <functional>

#include "board/types.h"

// What one search may spend. Zero means "no limit" for every field but clock_ms.
struct StrongLimits {
    int depth = 0;          // the last iteration that may start
    long long nodes = 0;    // stop after about this many nodes
    int move_time_ms = 0;   // a fixed time for this move
    int clock_ms = -1;      // what is left on the engine's clock; -1 when no clock runs
    int increment_ms = 0;   // added to the clock after each move
    int moves_to_go = 0;    // moves until the clock is refilled; 0 for the rest of the game
    bool infinite = false;  // run until stopped (or the depth is reached)
    int overhead_ms = 30;   // lost per move between the engine and the clock
    int lines = 1;          // the best lines to find at each depth, each without the earlier ones' first moves
    // Told of each root move as the main thread begins it, once the search is a second old.
    void (*root_move)(std::uint32_t move, int number) = nullptr;
};

// One finished iteration, for the thinking lines.
struct StrongInfo {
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
};

struct StrongResult {
    std::uint32_t best = 0;    // 0 only when the side to move has no legal move
    std::uint32_t ponder = 0;  // the expected reply, 0 when unknown
    int score = 0;
    int depth = 0;
    long long nodes = 0;
};

using StrongReport = std::function<void(const StrongInfo&)>;

// Stops early, keeping the best move found so far, when abort_search is raised (search/abort.h).
StrongResult StrongThink(const StrongLimits& limits, const StrongReport& report);
// Forgets everything learnt from earlier searches: the table, histories and killers.
void ClearStrongSearch();
