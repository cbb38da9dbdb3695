#include "search/think.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "board/board.h"
#include "book/opening_book.h"
#include "book/own/probe.h"
#include "search/clock.h"
#include "search/searcher.h"

namespace {

// The book's move, or 0. The console is told how long the probe took; `stamp` moves on to its end.
std::uint32_t TryBook(int output, std::uint32_t& stamp) {
    if (!settings.use_book) return 0;
    return BookFirst([&] {
        const std::uint32_t move = ProbeOpeningBook();
        const std::uint32_t now = GetMs();
        if (output == THINK_CONSOLE) std::printf("Book %4.2g\n", double(now - stamp) / 1000.0);
        stamp = now;
        return move;
    });
}

}  // namespace

std::uint32_t BookFirst(const std::function<std::uint32_t()>& probe) {
    if (hply > BOOK_PLY_LIMIT) return 0;
    const std::uint32_t move = probe();
    return move != 0 && IsLegalMove(move) ? move : 0;
}

std::uint32_t Think(int output, std::uint32_t* reply) {
    ply = 0;
    const std::uint32_t start = GetMs();
    std::uint32_t stamp = start;
    if (reply) *reply = 0;
    if (const std::uint32_t move = TryBook(output, stamp)) return move;
    const SearchOutcome out = ActiveSearcher().think(ThinkStart{output, start, stamp, GameLimits()});
    if (reply) *reply = out.ponder;
    return out.best;
}

namespace {

// Far beyond any real clock, and inside what a budget's arithmetic holds.
constexpr long long MAX_CLOCK_MS = 2000000000;
constexpr long long MAX_INCREMENT_MS = 100000000;

}  // namespace

GoLimits GameLimits() {
    GoLimits l;
    l.depth = std::max(1, std::min(settings.max_depth, std::min(settings.think_depth_cap, MAX_PLY)));
    l.overhead_ms = settings.move_overhead_ms;
    if (settings.limit_strength) l.strength_elo = settings.strength_elo;
    if (settings.fixed_move_ms > 0) {
        l.move_time_ms = settings.fixed_move_ms;
    } else if (settings.clock_ms >= 0) {
        l.time_left_ms = std::min(settings.clock_ms, MAX_CLOCK_MS);
        l.increment_ms = std::min(settings.increment_ms, MAX_INCREMENT_MS);
    } else {
        l.move_time_ms = std::max(settings.max_time, 1);
    }
    return l;
}
