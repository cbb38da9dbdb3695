// The strong searcher's own transposition table, shared by every search thread without locks:
// move, depth, bound, score and static evaluation at every node, in buckets of four slots that
// share one cache line. Each slot keeps its data word and the key XOR the data; a slot read
// while another thread writes it fails that check and is not used. Older searches' entries
// give way first.
#pragma once
#include <cstddef>
#include <cstdint>

#include "board/types.h"
#include "search/score.h"

namespace strong {

inline constexpr int DEFAULT_TABLE_MB = 64;

struct Slot {
    std::uint64_t check;  // key ^ data
    std::uint64_t data;   // move 16, score 16, eval 16, depth 8, bound 2, generation 6 bits
};

struct Bucket {
    Slot slot[4];
};
static_assert(sizeof(Bucket) == 64, "a bucket fills one cache line");

// What a probe finds.
struct TableEntry {
    std::uint16_t move;  // 0 for none
    int score;           // mate scores relative to the node
    int eval;            // static evaluation of the position
    int depth;
    Bound bound;
};

// Written by ResizeTable, ClearTable, NewTableGeneration and StoreTable. Zeroed
// pages from the system, huge pages where it has them: a fresh table costs nothing until the
// search writes to it.
extern Bucket* tt_buckets;
extern std::size_t tt_bucket_count;
extern std::uint8_t tt_generation;
extern int tt_mb;  // the size the next allocation uses

// Allocates the table at tt_mb when its size differs (empty), else clears it; short
// of memory, a smaller one.
void ResizeTable();
// A table of `megabytes` at once, whether or not a search has run (its entries are lost when the
// size changes); false, with the table and tt_mb as they were, when there is no memory
// for it.
bool SetTableSize(int megabytes);
void FreeTable();
void ClearTable();
// Starts a new search generation; entries of older ones are replaced first.
void NewTableGeneration();
// Fills `found` and answers true when the key's slot is there.
bool ProbeTable(std::uint64_t key, TableEntry& found);
void StoreTable(std::uint64_t key, std::uint16_t move, int score, int eval, int depth, Bound bound);
// Parts per thousand of the first 4000 buckets' slots written in this generation: few enough to
// read at every report, enough that a first shallow search of a large table shows.
int Hashfull();
// Brings the key's bucket toward the cache before it is needed.
void PrefetchTable(std::uint64_t key);

// Mate scores are stored relative to the node and read back relative to the root.
int ScoreToTable(int score, int ply_from_root);
int ScoreFromTable(int score, int ply_from_root);

}  // namespace strong
