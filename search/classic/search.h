// Fail-hard negamax alpha-beta with a capture-only quiescence search at its leaves.
#pragma once
#include <array>
#include <atomic>
#include <cstdint>

#include "board/types.h"
#include "search/clock.h"
#include "search/score.h"
#include "search/searcher.h"
#include "settings/settings.h"

inline constexpr int INFINITE_SCORE = 200000;
inline constexpr int PV_BONUS = 10000000;
inline constexpr int QUIESCE_DEPTH = 50;

inline constexpr int QUIESCE_POLL_INTERVAL = 4096;  // capture-search nodes between two looks at the clock
// Full-width nodes between two looks at the clock; every root node looks too. A clock read
// costs as much as a tenth of a node, and eight nodes take a few microseconds.
inline constexpr int SEARCH_POLL_INTERVAL = 8;

// Written by Search and Quiesce, cleared by Think.
extern std::array<std::array<std::uint32_t, MAX_PLY>, MAX_PLY> pv;
extern std::array<int, MAX_PLY> pv_length;
extern int follow_pv;
// 64 bits: a long search passes 2^31 nodes in one iteration.
extern std::int64_t nodes;
extern std::int64_t qnodes;
extern int max_ply_reached;
extern int stop_search;  // set when the search unwinds for the clock or for abort_search
// Written by Think: the start of the move's thinking and the end of its budget.
extern std::uint32_t start_time;
extern std::uint32_t stop_time;
// Written by the drivers before a search: the running iteration, the first included, is
// abandoned once this many milliseconds have passed since start_time. A search cut before any
// root move finished answers with the first legal one.
extern std::uint32_t iteration_limit;
// Written by the drivers before each iteration: it is abandoned once its nodes and qnodes
// reach this many (INT64_MAX: no limit).
extern std::int64_t node_budget;
// Written by the leaf procedure: qnodes when its capture search began, for leaf_qnode_cap.
extern std::int64_t leaf_qnodes_start;

// Written by ClassicGo: the nodes and qnodes of its finished iterations.
extern std::int64_t finished_nodes;
// Those and the running iteration's as of the last look at the clock, for another thread to
// read while a search under go runs (xboard's analysis status).
extern std::atomic<std::int64_t> polled_nodes;

// The state every search of the classic searcher starts from, under go and under Think alike:
// no principal variation, an empty history, no nodes counted.
void ResetSearch();

// True when the search must unwind now: another thread asked it to stop, or the running
// iteration's time or nodes are used up. Subtract as unsigned: the millisecond clock wraps, and
// the difference survives the wrap.
inline bool TimeIsUp() {
    polled_nodes.store(finished_nodes + nodes + qnodes, std::memory_order_relaxed);
    return GetMs() - start_time >= iteration_limit || nodes + qnodes >= node_budget;
}
inline bool MustStop() { return abort_search.load(std::memory_order_relaxed) || TimeIsUp(); }

int Search(int depth, int alpha, int beta);
// A node without remaining depth: the table's answer, or else the capture search, whose result
// is stored. Returns the leaf's score.
int LeafSearch(int alpha, int beta);
// Swaps the best-scored entry of the ply's list from `from` on into place; the first of equal
// scores wins.
void PickMove(int from);
int Quiesce(int alpha, int beta, int qdepth);
