// One thread of the strong search: its own board, histories and principal variations, and
// the state every thread of one search shares (the stop flag, the limits, the root moves).
#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

#include "board/strong/position.h"
#include "search/strong/evaluation/network_eval.h"
#include "search/strong/histories.h"
#include "search/strong/time_plan.h"

namespace strong {

// Mates score MATE_SCORE - plies, as in the engine's other search; these never occur otherwise.
inline constexpr int INFINITE_SCORE = 32000;
// The deepest iteration; analysis never gets near it, and it keeps every path inside the board's
// stack with room for the quiescence search.
inline constexpr int MAX_DEPTH = MAX_SEARCH_PLY - 16;

struct SharedSearch {
    std::atomic<bool> stop;
    TimePlan time;
    long long node_limit;            // 0 for none
    std::vector<Move16> root_moves;  // the legal root moves the search may choose from
    std::uint32_t start_ms;
    void (*root_move)(std::uint32_t move, int number);  // nullptr when nobody listens
    // Every thread's nodes as the main thread summed them at its last poll, for a driver's
    // status line from another thread.
    std::atomic<long long> polled_nodes{0};
    // Endgame tables: the most pieces an interior node may have to be probed (0 for no probes),
    // the least depth left for a probe at that many, and whether the fifty-move rule counts.
    int tb_pieces;
    int tb_depth;
    bool tb_fifty;
};

// The search acts on every reading of the clock it takes, not only on its polls: a search of a
// few hundred nodes never reaches a poll, and a report's reading may be the only one to show
// its time gone. The threads see the stop at their next node.
inline void StopAtHardLimit(SharedSearch& s, std::uint32_t now) {
    if (HardLimitReached(s.time, now)) s.stop.store(true, std::memory_order_relaxed);
}

struct Frame {
    int static_eval;
    Move16 move;      // the move that led to this ply; NO_MOVE after a null move and at the root
    Move16 excluded;  // the move a singular test searches the node without, else NO_MOVE
    bool after_null;
};

struct Worker {
    int index;  // 0 is the main thread, which watches the clock and decides the move
    SharedSearch* shared;
    Board pos;
    NetworkStack network;  // the network's sums for the states of pos
    Histories histories;
    std::array<Frame, MAX_SEARCH_PLY + 4> frames;
    std::array<std::array<Move16, MAX_SEARCH_PLY + 1>, MAX_SEARCH_PLY + 1> pv;
    std::array<int, MAX_SEARCH_PLY + 1> pv_length;
    long long nodes, qnodes;
    long long leaf_qnodes_start;                               // qnodes when the running leaf's capture search began
    std::atomic<long long> published_nodes, published_qnodes;  // as other threads may read them
    std::atomic<long long> tb_hits;                            // endgame-table probes that answered
    int seldepth;
    int root_depth;
    bool stopped;
    // The first moves of the lines already found at this depth when several best lines are
    // sought: the root searches the rest. Only the main thread ever fills it.
    std::vector<Move16> root_excluded;
};

int Search(Worker& w, int depth, int ply, int alpha, int beta, bool cut_node);
// depth counts the plies into the captures, 0 and below.
int Quiesce(Worker& w, int ply, int alpha, int beta, int depth);
// Fills the reduction table; idempotent and safe from any thread.
void InitReductions();
// Fills it again from the constants as they are now, after a tuning build changed one; never
// during a search.
void RefillReductions();
// Sums every worker's published nodes, or quiescence nodes.
long long AllNodes();
long long AllQnodes();
long long AllTbHits();

}  // namespace strong
