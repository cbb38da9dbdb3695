// The transposition table: results of the search's leaves, one slot per key modulo the size.
#pragma once
#include <cstdint>

struct TTEntry {
    std::uint64_t key;  // 0 in an empty slot
    std::int32_t hply;
    std::int32_t type;  // TT_EXACT, TT_UPPER or TT_LOWER
    std::int32_t value;
    std::int32_t reserved;
};
static_assert(sizeof(TTEntry) == 24, "the table is sized in 24-byte slots");

inline constexpr int TT_EXACT = 0;
inline constexpr int TT_UPPER = 1;  // the score is at most the stored value
inline constexpr int TT_LOWER = 2;  // the score is at least the stored value
inline constexpr int TT_DEFAULT_MB = 4;

extern TTEntry* tt_table;  // written by AllocTT, ClearTT and the leaf procedure
extern int tt_size;
extern int tt_memory_mb;  // set from the ini file before AllocTT
// Counted over the whole process until clearstats: 64 bits, since a long session passes 2^31.
extern std::int64_t tt_peeks;
extern std::int64_t tt_hits;
extern std::int64_t tt_misses;

void AllocTT();
void ClearTT();
void ClearTTStats();
void PrintTTStats();
void DumpTT();
void FreeTT();

// Probe; on a miss the quiescence search, whose result is stored. Returns the leaf's score.
int LeafSearch(int alpha, int beta);
