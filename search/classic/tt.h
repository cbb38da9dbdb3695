// The transposition table: results of the search's leaves, one slot per key modulo the size.
#pragma once
#include <cstdint>

#include "board/board.h"
#include "search/score.h"
#include "settings/settings.h"

struct TTEntry {
    std::uint64_t key;  // 0 in an empty slot
    std::int32_t hply;
    Bound bound;  // EXACT, UPPER or LOWER
    std::int32_t value;
    std::int32_t reserved;
};
static_assert(sizeof(TTEntry) == 24, "the table is sized in 24-byte slots");

inline constexpr int TT_DEFAULT_MB = DEFAULT_TABLE_MB;

extern TTEntry* tt_table;  // written by AllocTT, ResizeTT (tt_admin.cpp), ClearTT and StoreTT
extern int tt_size;
// Counted over the whole process until clearstats: 64 bits, since a long session passes 2^31.
extern std::int64_t tt_peeks;
extern std::int64_t tt_hits;
extern std::int64_t tt_misses;

// Slots a table of this many MB holds, or 0 when so many could not be indexed (AllocTT then
// fails). Defined for every int, so a size from the ini file can be checked without allocating.
int TTSlotsFor(int memory_mb);
void AllocTT();
void ClearTT();
void ClearTTStats();
void PrintTTStats();
void DumpTT();
void FreeTT();

// The slot of the current position: hash modulo the size, found once for a probe and its store.
inline TTEntry& SlotTT() { return tt_table[hash % std::uint64_t(tt_size)]; }

// Counts the probe as a hit or a miss; on a hit the answer is in value. An entry serves probes
// at its own hply and below. Bounds answer the window's own edge, which is what a fail-hard
// search would have returned there.
inline bool ProbeTT(const TTEntry& e, int alpha, int beta, int& value) {
    ++tt_peeks;
    bool hit = false;
    if (e.key == hash && hply <= e.hply) {
        switch (e.bound) {
            case Bound::EXACT:
                value = e.value;
                hit = true;
                break;
            case Bound::UPPER:
                if (alpha >= e.value) {
                    value = alpha;
                    hit = true;
                }
                break;
            case Bound::LOWER:
                if (beta <= e.value) {
                    value = beta;
                    hit = true;
                }
                break;
            default: break;
        }
    }
    ++(hit ? tt_hits : tt_misses);
    return hit;
}

// Overwrites the slot, whatever it held, with the current position's result.
inline void StoreTT(TTEntry& e, Bound bound, int value) { e = TTEntry{hash, hply, bound, value, 0}; }
