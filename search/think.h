// Choosing the engine's move for the console and the xboard driver: the book in the opening,
// else the active searcher with its thinking lines.
#pragma once
#include <cstdint>
#include <functional>

#include "search/limits.h"
#include "settings/settings.h"

inline constexpr int THINK_QUIET = 0;
inline constexpr int THINK_CONSOLE = 1;
inline constexpr int THINK_XBOARD = 2;
inline constexpr int BOOK_PLY_LIMIT = 20;
inline constexpr int MAX_PLY_ITERATIONS = 32;

// What a searcher's think is handed: how to print, when the move's thinking began (the budget
// counts from there), when the book probe ended (the first thinking line's time counts from
// there), and the console's and xboard's limits as the one limits type.
struct ThinkStart {
    int output;  // THINK_QUIET, THINK_CONSOLE or THINK_XBOARD
    std::uint32_t start_ms;
    std::uint32_t since_ms;
    GoLimits limits;
};

// The rule every driver follows before it searches: the book answers first while at most
// BOOK_PLY_LIMIT half-moves have been played. `probe` is asked only then, and its move is taken
// when it is legal here; 0 means search.
std::uint32_t BookFirst(const std::function<std::uint32_t()>& probe);

// The console's and xboard's settings as one search's limits: st's fixed time before the
// clock, the clock before max_time; the depth max_depth within the harness's cap.
GoLimits GameLimits();

// The move chosen (0 when there is none); the position is unchanged. `reply`, when given,
// receives the reply the search expected (0 after a book move or when it has none).
std::uint32_t Think(int output, std::uint32_t* reply = nullptr);
