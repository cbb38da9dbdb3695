// The engine's bench for testing frameworks (OpenBench, fishtest-like clients): the strong
// searcher over its bench positions to one fixed depth, one line per position, the total last
// as "N nodes M nps". `kestrelhaven bench [depth]` on the command line and `bench [depth]` under
// UCI run it; the console's bench keeps its own meaning.
//
// The count depends on nothing a player sets: the bench searches on one thread with a table of
// its own size, cleared once before the first position (clearing a large table before every
// position would be most of what the bench measured), and the positions follow each other as
// the moves of a game do. It restores the Threads and Hash settings afterwards, with an empty
// table.
#pragma once
#include <cstdint>
#include <functional>

// The strong bench's depth when none is given, and its table.
inline constexpr int BENCH_DEPTH = 13;
inline constexpr int BENCH_TABLE_MB = 16;

struct BenchSearch {
    int number;  // 1 for the first position
    const char* fen;
    int depth;
    std::uint64_t nodes;
    std::uint32_t best;  // the game board's move id; 0 when there is none
    int score;           // for the side to move, as the searcher's reports give it
    double seconds;
};

struct BenchTotal {
    std::uint64_t nodes = 0;
    double seconds = 0;
};

// For as long as it lives the strong searcher works as the bench needs: one thread, a table of
// `megabytes` cleared once, and set-ups of positions that do not clear it. Threads and Hash
// come back afterwards (with an empty table), and the game's board holds a new game.
class FixedSearchScope {
public:
    explicit FixedSearchScope(int megabytes);
    ~FixedSearchScope();
    FixedSearchScope(const FixedSearchScope&) = delete;
    FixedSearchScope& operator=(const FixedSearchScope&) = delete;

private:
    int threads_;
    void (*hook_)();
};

// One search of the strong searcher on the game's position to `depth`: the nodes, best move and
// score of its last report.
BenchSearch SearchToDepth(int depth);

// Searches every bench position to `depth` (BENCH_DEPTH when 0 or below), telling `each` of
// every search; leaves a new game on the board.
BenchTotal SearchBench(int depth, const std::function<void(const BenchSearch&)>& each = nullptr);
// SearchBench with a line per position and the total line; returns the node count.
std::uint64_t RunBench(int depth = 0);
