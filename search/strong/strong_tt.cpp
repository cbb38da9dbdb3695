/*
 * Keeps search results in buckets of slots, each slot a packed data word and a check word that
 * holds the key XORed with it. The low bits of the key choose the bucket; a probe accepts a slot
 * only if its two words give back the key, so a pair half written by another thread reads as a
 * miss rather than a wrong entry. Stores prefer the key's own slot or an empty one, then the slot
 * worth least by depth and age, with ages counted in searches by NewStrongSearch. Probes and
 * stores take no lock, but sizing, freeing and clearing are plain writes and must not run beside a
 * search.
 */
#include "search/strong/strong_tt.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>

#include "platform/large_pages.h"
#include "search/score.h"

StrongBucket* strong_table = nullptr;
std::size_t strong_buckets = 0;
std::uint8_t strong_generation;
int strong_table_mb = STRONG_TT_DEFAULT_MB;

namespace {

inline StrongBucket& BucketOf(std::uint64_t key) { return strong_table[std::size_t(key & (strong_buckets - 1))]; }

constexpr int GENERATION_BITS = 6;
// Only the low six bits of the generation fit beside the two bound bits in the top byte, so
// comparisons must mask strong_generation too.
constexpr std::uint8_t GENERATION_MASK = (1 << GENERATION_BITS) - 1;

inline std::uint64_t Load(const std::uint64_t& word) {
    // Reading needs no write access; atomic_ref takes only a modifiable object.
    return std::atomic_ref<std::uint64_t>(const_cast<std::uint64_t&>(word)).load(std::memory_order_relaxed);
}
inline void Save(std::uint64_t& word, std::uint64_t value) {
    std::atomic_ref<std::uint64_t>(word).store(value, std::memory_order_relaxed);
}

// From bit 0 up: move 16 bits, score 16, eval 16, depth 8, bound 2, generation 6. Narrowing score
// and eval to 16 bits first keeps the sign bits of a negative value out of the fields above. A
// bound over 3 would spill into the generation.
inline std::uint64_t Pack(std::uint16_t move, int score, int eval, int depth, int bound, int generation) {
    return std::uint64_t(move) | std::uint64_t(std::uint16_t(score)) << 16 | std::uint64_t(std::uint16_t(eval)) << 32 |
           std::uint64_t(std::clamp(depth, 0, 255)) << 48 | std::uint64_t(bound) << 56 |
           std::uint64_t(generation & GENERATION_MASK) << 58;
}

// The signed 16-bit casts bring negative scores back.
inline StrongEntry Unpack(std::uint64_t data) {
    return StrongEntry{std::uint16_t(data), std::int16_t(data >> 16), std::int16_t(data >> 32), int((data >> 48) & 255),
                       int((data >> 56) & 3)};
}
inline int GenerationOf(std::uint64_t data) { return int(data >> 58); }

// Deep entries of this search are worth keeping; anything older is worth less by its age.
inline int Worth(std::uint64_t data) {
    // The mask makes the age survive the wrap: generation 2 against a stored 62 gives 4. Each
    // search of age costs eight plies, so a depth 20 entry two searches old is worth 4, less than
    // a fresh one of depth 5.
    const int age = (strong_generation - GenerationOf(data)) & GENERATION_MASK;
    return int((data >> 48) & 255) - 8 * age;
}

// A power of two of buckets, so the index is a mask of the key.
std::size_t BucketsFor(int mb) {
    const std::size_t bytes = std::size_t(mb < 1 ? 1 : mb) * 1024 * 1024;
    // With 64-byte buckets, 100 MB gives 1,048,576 of them, which fills only 64 MB.
    std::size_t buckets = 1;
    while (buckets * 2 * sizeof(StrongBucket) <= bytes) buckets *= 2;
    return buckets;
}

}  // namespace

bool SetStrongTableSize(int megabytes) {
    const std::size_t buckets = BucketsFor(megabytes);
    if (buckets != strong_buckets) {
        // The old table is freed only once the new one exists, so both are in memory for a moment.
        auto* fresh = static_cast<StrongBucket*>(platform::AllocateLarge(buckets * sizeof(StrongBucket)));
        if (!fresh) return false;
        FreeStrongTable();
        strong_table = fresh;
        strong_buckets = buckets;
        strong_generation = 0;
    }
    strong_table_mb = megabytes;
    return true;
}

void ResizeStrongTable() {
    std::size_t buckets = BucketsFor(strong_table_mb);
    if (strong_buckets == buckets) {
        ClearStrongTable();
        return;
    }
    // Freed before allocating, unlike in SetStrongTableSize, so the old memory can serve the new
    // table. It also leaves the pointer null, which the test after the loop relies on.
    FreeStrongTable();
    // Short of memory, a smaller table still works; one bucket always fits.
    while (buckets > 1) {
        strong_table = static_cast<StrongBucket*>(platform::AllocateLarge(buckets * sizeof(StrongBucket)));
        if (strong_table) break;
        buckets /= 2;
    }
    if (!strong_table) {
        static StrongBucket last_resort;
        strong_table = &last_resort;
        buckets = 1;
    }
    strong_buckets = buckets;
    strong_generation = 0;
}

void FreeStrongTable() {
    // A count of one marks the static bucket of ResizeStrongTable, which was never allocated and
    // must not be freed.
    if (strong_buckets > 1) platform::FreeLarge(strong_table, strong_buckets * sizeof(StrongBucket));
    strong_table = nullptr;
    strong_buckets = 0;
}

void ClearStrongTable() {
    // A zero data word carries BOUND_NONE, which is what marks a slot empty.
    for (std::size_t i = 0; i < strong_buckets; ++i) strong_table[i] = StrongBucket{};
    strong_generation = 0;
}

// The byte wraps from 255 to 0, where its low six bits go from 63 to 0, so ages stay right.
void NewStrongSearch() { ++strong_generation; }

bool ProbeStrong(std::uint64_t key, StrongEntry& found) {
    const StrongBucket& b = BucketOf(key);
    for (const StrongSlot& slot : b.slot) {
        const std::uint64_t data = Load(slot.data);
        // An all-zero slot would match a key of 0, hence the second test. On a miss, found is left
        // untouched.
        if ((Load(slot.check) ^ data) != key || ((data >> 56) & 3) == BOUND_NONE) continue;
        found = Unpack(data);
        return true;
    }
    return false;
}

void StoreStrong(std::uint64_t key, std::uint16_t move, int score, int eval, int depth, int bound) {
    StrongBucket& b = BucketOf(key);
    StrongSlot* target = &b.slot[0];
    std::uint64_t target_data = Load(target->data);
    bool same = false;
    for (StrongSlot& slot : b.slot) {
        const std::uint64_t data = Load(slot.data);
        const bool mine = (Load(slot.check) ^ data) == key;
        // Empty slots are taken from the front, so the scan can stop at the first one without
        // passing over the key further on.
        if (mine || ((data >> 56) & 3) == BOUND_NONE) {
            target = &slot;
            target_data = data;
            same = mine;
            break;
        }
        if (Worth(data) < Worth(target_data)) {
            target = &slot;
            target_data = data;
        }
    }
    if (same) {
        const StrongEntry old = Unpack(target_data);
        // A shallower result of the same position keeps the move it knew, unless it brings one.
        if (move == 0) move = old.move;
        // Against a depth 10 entry of this search, an inexact result of depth 7 is dropped and one
        // of depth 8 replaces it. Entries of earlier searches give way at any depth.
        if (bound != BOUND_EXACT && depth + 2 < old.depth &&
            GenerationOf(target_data) == (strong_generation & GENERATION_MASK))
            return;
    }
    const std::uint64_t data = Pack(move, score, eval, depth, bound, strong_generation);
    Save(target->check, key ^ data);
    Save(target->data, data);
}

void PrefetchStrong(std::uint64_t key) { __builtin_prefetch(&BucketOf(key)); }

int StrongHashfull() {
    int used = 0, seen = 0;
    for (std::size_t i = 0; i < strong_buckets && i < 4000; ++i)
        for (const StrongSlot& slot : strong_table[i].slot) {
            ++seen;
            const std::uint64_t data = Load(slot.data);
            if (((data >> 56) & 3) != BOUND_NONE && GenerationOf(data) == (strong_generation & GENERATION_MASK)) ++used;
        }
    // A table that holds anything of this search never shows as empty.
    return used == 0 ? 0 : std::max(1, used * 1000 / seen);
}

// A mate 9 plies from the root, found at ply 4, is stored as MATE_SCORE - 5; read back at ply 6 it
// becomes MATE_SCORE - 11.
int ScoreToTable(int score, int ply_from_root) {
    if (score >= MATE_BOUND) return score + ply_from_root;
    if (score <= -MATE_BOUND) return score - ply_from_root;
    return score;
}

// Storing moves a mate score away from zero, so it still passes the MATE_BOUND test here.
int ScoreFromTable(int score, int ply_from_root) {
    if (score >= MATE_BOUND) return score - ply_from_root;
    if (score <= -MATE_BOUND) return score + ply_from_root;
    return score;
}
