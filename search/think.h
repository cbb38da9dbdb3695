// Choosing the engine's move for the console and the xboard driver: the book in the opening,
// else the active searcher with its thinking lines.
#pragma once
#include <cstdint>

inline constexpr int THINK_QUIET = 0;
inline constexpr int THINK_CONSOLE = 1;
inline constexpr int THINK_XBOARD = 2;
inline constexpr int CONSOLE_MAX_TIME = 5000;
inline constexpr int BOOK_PLY_LIMIT = 20;
inline constexpr int MAX_PLY_ITERATIONS = 32;

// Written by the console and the protocol driver.
extern int max_time;   // budget per move in ms
extern int max_depth;  // the last iteration that may start
extern bool use_book;  // off only for fixed searches that must not depend on the book
// The deepest iteration any search may run; only harnesses that must keep every search short
// lower it.
extern int think_depth_cap;
// The longest budget in ms any search may have, whatever st, time or level asked for; like the
// depth cap, only harnesses lower it.
extern int think_time_cap;

// The limits the console and the protocol set last; written by st and time (frontend/limits).
struct GameClock {
    bool active = false;  // a time line has reported the engine's clock
    long long remaining_ms = 0;
    long long increment_ms = 0;
    int moves_to_go = 0;    // 0 for the rest of the game
    int fixed_move_ms = 0;  // st: this much per move, whatever the clock says; 0 for none
};
extern GameClock game_clock;

// What a searcher's think is handed: how to print, when the move's thinking began (the budget
// counts from there), and when the book probe ended (the first thinking line's time counts
// from there).
struct ThinkStart {
    int output;  // THINK_QUIET, THINK_CONSOLE or THINK_XBOARD
    std::uint32_t start_ms;
    std::uint32_t since_ms;
};

// The move chosen (0 when there is none); the position is unchanged. `reply`, when given,
// receives the reply the search expected (0 after a book move or when it has none).
std::uint32_t Think(int output, std::uint32_t* reply = nullptr);
