#include "search/think.h"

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
    if (!use_book || hply > BOOK_PLY_LIMIT) return 0;
    const std::uint32_t move = ProbeOpeningBook();
    const std::uint32_t now = GetMs();
    if (output == THINK_CONSOLE) std::printf("Book %4.2g\n", double(now - stamp) / 1000.0);
    stamp = now;
    return move != 0 && IsLegalMove(move) ? move : 0;
}

}  // namespace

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
