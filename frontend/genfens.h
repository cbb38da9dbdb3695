// Opening positions for self-play on many machines, as OpenBench's data-generation workloads ask
// for them: `genfens N seed S book B [words...]`, on the command line
// (`kestrelhaven "genfens N seed S book B" "quit"`) or under UCI, prints N lines
// `info string genfens <FEN>`.
//
// Each position starts from one of the book's positions drawn at random (B is an EPD file, one
// position a line; a PGN file, each game's last position; or None, the start position), then
// plays random legal moves (8 or 9 plies from the start position, 2 or 3 from a book's, so that
// either side may be to move), and is kept only when the game goes on, no position kept before
// has its key, and a short search of the strong searcher finds it within GENFENS_MAX_SCORE of
// level. The same seed gives the same positions on every machine: the stream of random numbers
// is the engine's own, the searches are of a fixed depth on one thread with a small table
// cleared for each, so nothing a player set or an earlier search left changes a verdict.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

inline constexpr int GENFENS_SEARCH_DEPTH = 8;
inline constexpr int GENFENS_MAX_SCORE = 100;  // centipawns from level, either way
inline constexpr int GENFENS_TABLE_MB = 1;

struct GenfensRequest {
    long long count = 0;
    std::uint64_t seed = 0;
    std::string book;                  // "None" (any case) for the start position
    std::vector<std::string> ignored;  // words after the book this engine does not read
};

// `words` are the whole command, "genfens" first. "" when they make a request, else why not.
std::string ParseGenfens(const std::vector<std::string>& words, GenfensRequest& out);

// Prints the positions (and, as other info strings, why a book cannot be used or why fewer than
// asked were found); returns how many it printed. Leaves a new game on the board.
long long RunGenfens(const GenfensRequest& request);

// The command as the drivers hand it over: parses `line` and runs it, or says why not.
void GenfensCommand(const std::string& line);
