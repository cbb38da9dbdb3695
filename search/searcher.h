// The searcher seam: what every driver asks of a searcher and hears back from it, and which
// searcher is active. Each searcher turns the same limits into its own use of time, reports
// every completed iteration and leaves the position as it found it. The table of searchers is
// defined above both of them (search/registry); everything else reaches them through here.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "search/limits.h"
#include "search/score.h"
#include "search/think.h"

// A searcher's constant that matches may tune (SPSA-style): a tuning build lets the drivers
// show and set it, a normal build offers none. The range and step are the tuner's: the value
// it starts from lies inside, and it perturbs by about the step.

struct Tunable {
    const char* name;
    const int* value;   // the value the search reads now
    int default_value;  // the build's own value
    int min, max;
    int step;
};

// A searcher's tunables as a driver reaches them: the rows, and the setter of rows[index] that
// also brings whatever is derived from it up to date. The drivers pass only values in range.
struct TunableSet {
    std::span<const Tunable> rows;
    void (*set)(std::size_t index, int value);
};

struct IterationReport {
    int depth;
    int seldepth;
    int score;  // evaluation units for the side to move; mates as ply - MATE_SCORE
    std::uint64_t nodes;
    std::uint32_t ms;
    const std::uint32_t* pv;
    int pv_length;
    int multipv = 0;             // the line's rank among the best lines, 1 first; 0 when only the best is sought
    Bound bound = Bound::EXACT;  // a bound when the search fell outside its window
    long long tbhits = -1;       // endgame-table probes that answered; -1 without tables
    // The counts the console's and xboard's lines show; 0 where a searcher keeps none.
    std::uint64_t qnodes = 0;           // of nodes, the capture search's
    std::uint64_t iteration_nodes = 0;  // of nodes, those of the iteration reported
    std::uint64_t iteration_qnodes = 0;
    std::uint32_t iteration_ms = 0;
    int hashfull = 0;  // the searcher's table, parts per thousand
    // The line of a weaker move a search at a chosen strength plays, sent after the best lines.
    bool played = false;
};

struct SearchOutcome {
    std::uint32_t best;    // 0 only when the side to move has no legal move
    std::uint32_t ponder;  // the expected reply, or 0
    // The score and depth of the line played and the nodes of the whole search, where the
    // searcher tells them (benchmarks and tests read them).
    int score = 0;
    int depth = 0;
    std::uint64_t nodes = 0;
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
    // At start-up, after the ini is read: the table at settings.table_mb, and its release at
    // exit; nullptr for a searcher that allocates on its first search. Every searcher's runs
    // whichever is active, since a driver may switch searchers at any time, and the classic
    // table's messages belong to every session's first lines.
    void (*allocate)() = nullptr;
    void (*free_table)() = nullptr;
    // The console's table commands: the table's statistics, their reset, and a count of its
    // entries around the game's ply; nullptr where the searcher keeps none.
    void (*print_table_stats)() = nullptr;
    void (*clear_table_stats)() = nullptr;
    void (*dump_table)() = nullptr;
    // The evaluation changed under the searcher (another network, the network on or off):
    // whatever it keeps of the old one's scores must go. nullptr: it keeps none.
    void (*evaluation_changed)() = nullptr;
    // Evaluation units per pawn of the searcher's scores, for a driver that shows them on another
    // scale (UCI's win/draw/loss chances are fitted to centipawns).
    int pawn_value = 100;
    // Plays Chess960 games (castlings as data); false: standard chess only.
    bool plays_chess960 = false;
    // Evaluates with the network that EvalFile and UseNetwork choose, so a driver that names the
    // network in use names it before this searcher's search.
    bool uses_network = false;
};

// The searcher whose table the console's table commands (ttstats, clearstats, cleartable,
// cross) read: the first that keeps statistics, nullptr for none.
const Searcher* TableSearcher();

// The searcher of the fixed-depth benchmarks: bench (whose node count testing frameworks check
// against a commit's Bench: line) and genfens' verdicts on the positions it prints.
const Searcher& BenchSearcher();

// The searcher that plays a Chess960 game: the active one when it can, else the first that can.
const Searcher& Chess960Searcher();

// The searcher whose static evaluation UCI's eval explains: the first with an account of it,
// nullptr for none.
const Searcher* ExplainingSearcher();

// The values of settings.search_mode: indices into searchers, which only the registry and
// search_mode's own functions below use as such; drivers ask for a searcher by its role.
inline constexpr int SEARCH_CLASSIC = 0;
inline constexpr int SEARCH_STRONG = 1;

// Every searcher a driver may offer, in the order of search_mode.
extern const std::span<const Searcher> searchers;

const Searcher& ActiveSearcher();
// The searcher of that name, in any case, or nullptr.
const Searcher* FindSearcher(const char* name);
// Sets search_mode from its exact name, "classic" or "strong"; false (and no change) for any other.
bool SetSearchModeByName(const char* name);
const char* SearchModeName(int mode);

// Asks the running search to return as soon as it can, from any thread; cleared by the next
// search.
void RequestStop();

// Stopping a running search from another thread.

// Set by a driver that runs Think on a thread of its own, to make the running search unwind at
// once and Think return the best root move found so far (or the first legal root move when no
// root move has finished yet). Cleared by that same driver before it starts the next search:
// Think never clears it, so a stop that arrives before the search begins is not lost. The
// console and the xboard driver never set it; the search only reads it, wherever it reads the
// clock.
extern std::atomic<bool> abort_search;

// How many threads a search may use: set by the drivers (UCI's Threads, the ini's
// SEARCH_THREADS, xboard's cores) from any thread, read by a searcher when a search begins. The
// strong searcher uses them all; the classic search has one whatever this says.

// Clamped to 1 .. MaxSearchThreads().
void SetSearchThreads(int threads);
int SearchThreads();
// The machine's hardware threads (1 when it does not say).
int MaxSearchThreads();

// The strong evaluation's network as the drivers choose it: UCI's UseNetwork writes
// settings.use_network, which the strong searcher reads as it evaluates, and EvalFile loads a
// network file through here, so that the drivers need not know the strong searcher.

// Makes the network of a file (or BUILT_IN_NETWORK) the one the strong evaluation uses; false,
// with why, when the file is refused, and the network in use stays. Set before main by the
// searcher table (search/registry) to the strong searcher's loader.
extern bool (*load_network_file)(const std::string& path, std::string& why);
// The network the strong evaluation uses, for the drivers to name: its file's name or "built
// in", and a short hash of its bytes; "" in a program without the strong searcher.
extern std::string (*network_in_use)();

// The Syzygy endgame tables as the drivers choose them: the ini's SYZYGY_PATH and UCI's
// SyzygyPath load them through here, and UCI tells of the files found damaged, so that the
// drivers need not know the strong searcher's table reader.

// The most pieces any table the reader knows has.
inline constexpr int MAX_TABLE_PIECES = 7;

struct TableCensus {
    int wdl = 0, dtz = 0;              // table files found and taken
    int largest = 0;                   // pieces of the largest material with a WDL table; 0 for none
    std::vector<std::string> refused;  // a line for each file found but not taken, and why
};

// Gives up the tables in use and takes those of the folders in `paths` (separated by ':', or by
// ';' on Windows; empty for none). Never while a search runs. Set before main by the searcher
// table to the strong searcher's reader; a program without it finds no tables.
extern TableCensus (*load_endgame_tables)(const std::string& paths);
// Reports of tables found damaged at their first probe since the last call, one line each.
extern std::vector<std::string> (*take_table_complaints)();
