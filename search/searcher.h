// The searcher seam: what every driver asks of a searcher and hears back from it, and which
// searcher is active. Each searcher turns the same limits into its own use of time, reports
// every completed iteration and leaves the position as it found it. The table of searchers is
// defined above both of them (search/registry); everything else reaches them through here.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "search/limits.h"
#include "search/score.h"
#include "search/think.h"
#include "search/tunable.h"

struct IterationReport {
    int depth;
    int seldepth;
    int score;  // evaluation units for the side to move; mates as ply - MATE_SCORE
    std::uint64_t nodes;
    std::uint32_t ms;
    const std::uint32_t* pv;
    int pv_length;
    int multipv = 0;  // the line's rank among the best lines, 1 first; 0 when only the best is sought
    ScoreBound bound = ScoreBound::EXACT;  // a bound when the search fell outside its window
    long long tbhits = -1;                 // endgame-table probes that answered; -1 without tables
};

struct SearchOutcome {
    std::uint32_t best;    // 0 only when the side to move has no legal move
    std::uint32_t ponder;  // the expected reply, or 0
};

using ReportSink = void (*)(const IterationReport&);

struct Searcher {
    const char* name;
    // Under a driver's limits (UCI), reporting each completed iteration.
    SearchOutcome (*go)(const GoLimits& limits, ReportSink report);
    // For the console and xboard: their limits (begin.limits; the classic searcher keeps to
    // max_time and max_depth, as it always has), their thinking lines. Called after the book had
    // its say.
    SearchOutcome (*think)(const ThinkStart& begin);
    void (*new_game)();
    // Forgets everything earlier searches left: the table and any learnt histories, which is
    // what a GUI's Clear Hash means.
    void (*clear)();
    // A table of `megabytes`; false (and the old table stays) when there is no memory for it.
    bool (*resize)(int megabytes);
    int (*hashfull)();  // the searcher's own table, used slots per thousand
    // The constants a tuning build lets a driver set; nullptr, or none, in a normal build.
    TunableSet (*tunables)() = nullptr;
    // The static evaluation of the game's position, explained in lines of text; nullptr when
    // the searcher has no such account.
    std::vector<std::string> (*explain)() = nullptr;
    // The nodes the search under go that runs now (or ran last) has searched so far, as the
    // searcher last counted them, from any thread: a status between two iterations' reports.
    std::uint64_t (*running_nodes)() = nullptr;
};

// Indices into searchers, as search_mode holds them.
inline constexpr int SEARCH_CLASSIC = 0;
inline constexpr int SEARCH_STRONG = 1;

// Every searcher a driver may offer, in the order of search_mode.
extern const std::span<const Searcher> searchers;
// Which searcher chooses the engine's moves: written by the ini reader (SEARCH_MODE) and
// UCI's SearchMode. The console and xboard start with the classic one, UCI with the strong one.
inline constexpr int& search_mode = settings.search_mode;

const Searcher& ActiveSearcher();
// The searcher of that name, in any case, or nullptr.
const Searcher* FindSearcher(const char* name);
// Sets search_mode from its exact name, "classic" or "strong"; false (and no change) for any other.
bool SetSearchModeByName(const char* name);
const char* SearchModeName(int mode);

// Asks the running search to return as soon as it can, from any thread; cleared by the next
// search.
void RequestStop();
