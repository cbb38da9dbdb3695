// Choosing the engine's move: the book in the opening, else iterative deepening.
#pragma once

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

// The move is pv[0][0] afterwards (0 when there is none); the position is unchanged.
void Think(int output);
