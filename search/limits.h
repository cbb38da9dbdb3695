// What a driver asks of one search: the one limits type of both searchers and every driver.
// UCI fills it from go; the console's and xboard's settings become one in GameLimits
// (search/think.h). Each searcher turns it into its own time budget (below).
#pragma once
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
    // How many of the best lines to report, each with the rank it holds; 1: only the best.
    // The classic searcher reports the best alone whatever this says.
    int multipv = 1;
    // The rating the strong searcher plays at, fewer nodes and now and then a slightly worse
    // line; 0 at full strength. The classic searcher plays at full strength whatever this says.
    int strength_elo = 0;
    // Told of each root move as the strong searcher begins it, with its number among the root's
    // moves, once the search is a second old; nullptr: nobody listens.
    void (*root_move)(std::uint32_t move, int number) = nullptr;
    // Told, in a sentence, of what the searcher could not do as asked (threads the system
    // refused); nullptr: nobody listens.
    void (*notice)(const char* text) = nullptr;
};

// How long a searcher may think on one move: the one budget type of both searchers, each
// with its own function from the driver's limits (ClassicBudget, strong::Budget).

inline constexpr std::uint32_t UNLIMITED_MS = 0x7fffffff;  // about 24 days: no practical limit

struct TimeBudget {
    std::uint32_t soft_ms;  // no new iteration starts after this
    std::uint32_t hard_ms;  // the running iteration is abandoned here
};
