// Building polyglot books from PGN, with the same entries, weights and order as polyglot's own
// make-book, from many files at once, on every core, in memory that grows with the number of
// distinct (position, move) pairs and not with the number of games.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "board/board.h"
#include "book/polyglot/polyglot_entry.h"
#include "book/polyglot/polyglot_tally.h"

// The replaying threads a build starts unless told otherwise, at most. The reader (which walks
// every byte to find where the games start) and the merger are one thread each, and past a
// handful of replaying threads they set the pace: more threads only take cores from them. On a
// busy 15-core machine 300,000 games took 0.28 to 0.31 s on 4 to 8 threads, 0.40 s on 15.
inline constexpr int BOOK_BUILD_DEFAULT_THREADS = 8;

struct BookBuildOptions {
    int max_ply = 1024;    // moves counted per game, from the first (polyglot's -max-ply)
    int min_games = 3;     // games a move needs to stay in the book (polyglot's -min-game)
    int threads = 0;       // 0: one per core, at most BOOK_BUILD_DEFAULT_THREADS
    bool shard = false;    // write the unfiltered counts for a later merge
    bool progress = true;  // a line on standard error every few seconds of a long run
};

// One counted move of a game: the position, the move and the mover's points.
struct TallyEvent {
    std::uint64_t key;
    std::uint16_t move;
    std::uint8_t points;
};

// The tallies of one run of whole games, replayed by one thread without halving.
struct RunTallies {
    TallyTable table;
    std::vector<TallyEvent> events;  // every counted move in game order
    std::uint64_t games = 0;
    std::uint64_t set_up_games = 0;     // skipped: their moves start from a position of their own
    std::uint64_t illegal_games = 0;    // skipped: a move that is not legal or not understood
    std::vector<std::string> problems;  // "game N: ...", N counted within the run from 1
    std::vector<std::uint64_t> problem_games;
};

// The board's tables (InitMoveTables, InitZobrist) must have been made. The run's earlier
// counts are cleared first; its memory is kept.
void TallyRun(std::string_view text, int max_ply, RunTallies& run);
// The same on a position of the caller's, which the games are replayed on.
void TallyRun(std::string_view text, int max_ply, RunTallies& run, Position& replay);

// Adds runs in game order and keeps exactly the counts one pass over all games gives, polyglot's
// halving of a position included: a run that would take a move of a position to the halving
// count has that position's moves replayed one game at a time.
void MergeRun(TallyTable& book, const RunTallies& run, bool halve);

struct BuildStats {
    std::uint64_t games = 0, set_up_games = 0, illegal_games = 0;
};

// Reads the PGN files ("-" is standard input) in order; the board's tables must have been made. False, with the reason
// on standard error, when a file cannot be read; throws std::system_error when a thread cannot be started.
bool TallyPgnFiles(const std::vector<std::string>& inputs, const BookBuildOptions& options, TallyTable& book,
                   BuildStats& stats);

// The finished book: moves with at least min_games games (a pair whose games are unknown, from
// a book without counts, is kept) and some points, sorted by key and then by weight, heaviest
// first, pairs of equal weight in the order they were first seen, as polyglot's sort leaves them.
std::vector<PolyglotEntry> FinishedBook(const TallyTable& book, int min_games);
// The counts of a shard for a later merge: every pair, its points in the weight and its games in
// the learn field (split over several entries of the pair when the points exceed 16 bits),
// sorted by key, pairs of a position in the order they were first seen.
std::vector<PolyglotEntry> ShardBook(const TallyTable& book);
// Adds a book's entries to the tallies: weight to points, learn to games.
void AddBookEntries(TallyTable& book, const std::vector<PolyglotEntry>& entries);
// Halves every move of a position whose games reach the halving count or whose points no longer
// fit 16 bits, until they do: summed shards cannot replay polyglot's halving game by game, and
// this keeps their proportions.
void HalveTotals(TallyTable& book);
