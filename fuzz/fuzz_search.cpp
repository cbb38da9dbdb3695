// A position and the limits to search it under: deep iterations, budgets of a few milliseconds,
// boards crowded far beyond what a game reaches, and the clock that must stop every one of them.
//
// Bytes: the deepest iteration, the budget, a flags byte (output, a second search, the
// searcher, the clock, the kind of limit), then the position as FEN text.
//
// Three kinds of limit: a budget on the fast clock, which a search that ignores its clock
// outlasts; the same budget on the stepping clock, where the time a search takes is exact and
// the first iteration, like every other, must end at the budget itself; and no time at all,
// only a depth of 1 or a node count (through the interface's searcher seam), which an endless
// tree must still end (the fuzzer's own timeout catches one that does not). A budget may also
// go through the seam, as UCI's movetime, with a listener for the root moves as UCI has: the
// strong searcher reads the clock for each root move then.
#include <climits>
#include <string>

#include "board/movegen.h"
#include "board/notation.h"
#include "book/own/probe.h"
#include "frontend/fen.h"
#include "fuzz/fast_clock.h"
#include "fuzz/harness.h"
#include "search/clock.h"
#include "search/searcher.h"

// Three bytes of limits and the 256 bytes the FEN reader takes.
KH_FUZZ_MAX_LEN(259)

namespace {

constexpr int OUTPUTS[] = {THINK_QUIET, THINK_CONSOLE, THINK_XBOARD};
constexpr int MAX_BUDGET_MS = 24;
// However crowded the board, the search answers within its hard limit; this much more is left
// for a loaded machine (three real seconds), so only a search that ignores its clock gets here.
constexpr std::uint32_t LATE_MS = 3000 * fuzz::CLOCK_SPEED;

enum class Kind { FAST_CLOCK, STEPPING_CLOCK, NO_TIME };

struct Limits {
    int depth;
    int budget_ms;
    int output;
    bool second_search;  // play the move and search the reply too, on the table the first left
    bool strong;         // the strong searcher instead of the classic one
    Kind kind;
    bool by_seam;  // the searcher seam's go (a node limit, or the budget as movetime) rather than Think
};

// Reads past the budget on the stepping clock: the unwinding's own looks at the clock.
constexpr std::uint32_t UNWINDING_READS = 4;
constexpr std::uint64_t NODE_LIMIT = 1000;
// One leaf's capture search when no clock is running: about four times the largest leaf of the
// benchmarks (some 1,100 nodes), so searches of real positions are the engine's own. On a board
// of forty queens dozens of leaves reach the bound, and `go depth 1` there took up to 21 s under
// the sanitizers at the engine's own bound; a sixteenth of it keeps such an input to a second
// or two. A search that had no bound at all would still never end. The searches on a clock keep
// the engine's bound: the more nodes a first iteration has, the more a budget it ignored shows.
constexpr long long UNTIMED_LEAF_QNODES = 4096;

Limits ReadLimits(const std::uint8_t* data) {
    Limits l{};
    // Mostly deep enough for the clock to be what stops it, sometimes the whole per-ply table.
    l.depth = data[0] >= 240 ? MAX_PLY : 1 + data[0] % 16;
    l.budget_ms = 1 + data[1] % MAX_BUDGET_MS;
    l.output = OUTPUTS[(data[2] & 3) % 3];
    l.second_search = (data[2] & 4) != 0;
    l.strong = (data[2] & 8) != 0;
    l.kind = (data[2] & 0x30) == 0x10   ? Kind::STEPPING_CLOCK
             : (data[2] & 0x30) == 0x20 ? Kind::NO_TIME
                                        : Kind::FAST_CLOCK;
    l.by_seam = (data[2] & 0x40) != 0;
    if (l.kind == Kind::NO_TIME) l.depth = 1;
    return l;
}

std::uint32_t Search(const Limits& l) {
    if (!l.by_seam) return Think(l.output);
    GoLimits go;
    if (l.kind == Kind::NO_TIME) {
        go.nodes = NODE_LIMIT;
    } else {
        go.move_time_ms = l.budget_ms;
        go.depth = l.depth;
        go.root_move = [](std::uint32_t, int) {};
    }
    return ActiveSearcher().go(go, nullptr).best;
}

// One search under the limits; the move it answers with must be there and be playable.
std::uint32_t SearchOnce(const Limits& l) {
    settings.max_depth = l.depth;
    settings.max_time = l.kind == Kind::NO_TIME ? 1000000000 : l.budget_ms;
    settings.think_time_cap = l.kind == Kind::NO_TIME ? INT_MAX : MAX_BUDGET_MS;
    if (l.kind == Kind::NO_TIME) settings.leaf_qnode_cap = UNTIMED_LEAF_QNODES;
    fuzz::SetSteppingClock(l.kind == Kind::STEPPING_CLOCK);
    const std::uint32_t start = GetMs();
    const std::uint32_t move = Search(l);
    const std::uint32_t took = GetMs() - start;
    fuzz::SetSteppingClock(false);
    fuzz::CheckPosition();
    if (l.kind == Kind::FAST_CLOCK && took > std::uint32_t(4 * l.budget_ms) + LATE_MS)
        fuzz::Fail("the search ignored its clock");
    if (l.kind == Kind::STEPPING_CLOCK && took > std::uint32_t(l.budget_ms) + UNWINDING_READS)
        fuzz::Fail("the search overstepped its budget");
    if (move == 0) {
        if (FirstLegalMove() != 0) fuzz::Fail("no move while legal moves exist");
        return 0;
    }
    if (!IsLegalMove(move)) fuzz::Fail("the search chose an illegal move");
    return move;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    fuzz::StartUp();
    fuzz::Reset();
    settings.think_depth_cap = MAX_PLY;
    settings.use_book = false;
    const Limits limits = ReadLimits(data);
    settings.search_mode = limits.strong ? SEARCH_STRONG : SEARCH_CLASSIC;
    const std::string fen(reinterpret_cast<const char*>(data + 3), size - 3);
    LoadFenText(fen.c_str());
    fuzz::CheckPosition();
    const std::uint32_t move = SearchOnce(limits);
    if (!limits.second_search || move == 0) return 0;
    if (!MakeMove(MoveFromId(move))) fuzz::Fail("MakeMove refused the search's move");
    ply = 0;
    fuzz::CheckPosition();
    SearchOnce(limits);
    return 0;
}
