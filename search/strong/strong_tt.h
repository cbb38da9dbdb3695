// The strong searcher's own transposition table: move, depth, bound and score at every node,
// in buckets of four slots that share one cache line. Older searches' entries give way first.
#pragma once
#include <cstddef>
#include <cstdint>

#include "board/types.h"

inline constexpr std::uint8_t BOUND_NONE = 0;
inline constexpr std::uint8_t BOUND_UPPER = 1;  // the score is at most the stored value
inline constexpr std::uint8_t BOUND_LOWER = 2;  // the score is at least the stored value
inline constexpr std::uint8_t BOUND_EXACT = 3;
inline constexpr int STRONG_TT_DEFAULT_MB = 64;

struct StrongEntry {
    std::uint32_t key;   // the upper half of the position key
    std::uint32_t move;  // packed move id, 0 for none
    std::int16_t score;  // mate scores relative to this node
    std::int16_t eval;   // static evaluation of the position
    std::uint8_t depth;
    std::uint8_t bound;
    std::uint8_t generation;
    std::uint8_t unused;
};
static_assert(sizeof(StrongEntry) == 16, "four slots fill a 64-byte bucket");

struct StrongBucket {
    StrongEntry slot[4];
};

// Written by ResizeStrongTable, ClearStrongTable, NewStrongSearch and StoreStrong. Zeroed
// pages from the system: a fresh table costs nothing until the search writes to it.
extern StrongBucket* strong_table;
extern std::size_t strong_buckets;
extern std::uint8_t strong_generation;
extern int strong_table_mb;  // the size the next allocation uses

// Allocates the table at strong_table_mb when its size differs (empty), else clears it; short
// of memory, a smaller one.
void ResizeStrongTable();
// A table of `megabytes` at once, whether or not a search has run (its entries are lost when the
// size changes); false, with the table and strong_table_mb as they were, when there is no memory
// for it.
bool SetStrongTableSize(int megabytes);
void FreeStrongTable();
void ClearStrongTable();
// Starts a new search generation; entries of older ones are replaced first.
void NewStrongSearch();
// The slot holding the key, or nullptr.
const StrongEntry* ProbeStrong(std::uint64_t key);
void StoreStrong(std::uint64_t key, std::uint32_t move, int score, int eval, int depth, std::uint8_t bound);
// Parts per thousand of the first buckets' slots written in this generation.
int StrongHashfull();

// Mate scores are stored relative to the node and read back relative to the root.
int ScoreToTable(int score, int ply_from_root);
int ScoreFromTable(int score, int ply_from_root);
