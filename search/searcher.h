// What a driver such as the UCI front end asks of a searcher and hears back from it. Each
// searcher turns the same limits into its own use of time, reports every completed iteration
// and leaves the position as it found it.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

struct GoLimits {
    std::int64_t time_left_ms = -1;  // the mover's clock; -1 when no clock was given
    std::int64_t increment_ms = 0;
    int moves_to_go = 0;             // 0: the rest of the game
    std::int64_t move_time_ms = -1;  // -1 when no fixed time was given
    int depth = 0;                   // 0: no depth limit
    std::uint64_t nodes = 0;         // 0: no node limit
    bool infinite = false;           // only a stop request ends the search
    int overhead_ms = 0;             // lost per move between the engine and the clock
    // The root moves to choose from, legal ones of the position searched; empty: every move.
    std::vector<std::uint32_t> search_moves;
};

struct IterationReport {
    int depth;
    int seldepth;
    int score;  // evaluation units for the side to move; mates as ply - MATE_SCORE
    std::uint64_t nodes;
    std::uint32_t ms;
    const std::uint32_t* pv;
    int pv_length;
    int hashfull;  // the searcher's own table, used slots per thousand
};

struct SearchOutcome {
    std::uint32_t best;    // 0 only when the side to move has no legal move
    std::uint32_t ponder;  // the expected reply, or 0
};

using ReportSink = void (*)(const IterationReport&);

struct Searcher {
    const char* name;
    SearchOutcome (*go)(const GoLimits& limits, ReportSink report);
    void (*new_game)();
};

// Every searcher a driver may offer, the first being the default.
extern const std::array<Searcher, 2> searchers;
const Searcher* FindSearcher(const char* name);

// Asks the running search to return as soon as it can, from any thread; cleared by the next
// search.
void RequestStop();
