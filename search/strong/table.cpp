/*
 * Keeps search results in a power-of-two array of four-slot buckets that several threads read and
 * write without locks. The low bits of a key pick the bucket, and a slot counts as a hit when its
 * two words XOR back to the full key. Probing and storing index the array directly, so ResizeTable
 * or SetTableSize must have allocated it first. A generation counter, raised once per search, ages
 * entries so that stores overwrite old or shallow ones.
 */
#include "search/strong/table.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>

#include "platform/large_pages.h"
#include "search/score.h"

namespace strong {

Bucket* tt_buckets = nullptr;
std::size_t tt_bucket_count = 0;
std::uint8_t tt_generation;
int tt_mb = DEFAULT_TABLE_MB;

namespace {

// The mask works only for a power-of-two count; with a count of 0 it would pass the whole key as
// the index.
inline Bucket& BucketOf(std::uint64_t key) { return tt_buckets[std::size_t(key & (tt_bucket_count - 1))]; }

constexpr int GENERATION_BITS = 6;
constexpr std::uint8_t GENERATION_MASK = (1 << GENERATION_BITS) - 1;

inline std::uint64_t Load(const std::uint64_t& word) {
    // Reading needs no write access; atomic_ref takes only a modifiable object.
    return std::atomic_ref<std::uint64_t>(const_cast<std::uint64_t&>(word)).load(std::memory_order_relaxed);
}
inline void Save(std::uint64_t& word, std::uint64_t value) {
    std::atomic_ref<std::uint64_t>(word).store(value, std::memory_order_relaxed);
}

inline std::uint64_t Pack(std::uint16_t move, int score, int eval, int depth, Bound bound, int generation) {
    // The casts to 16 bits keep a negative score's sign bits from flooding the fields above;
    // Unpack restores the sign through int16_t. Depths below 0 are stored as 0.
    return std::uint64_t(move) | std::uint64_t(std::uint16_t(score)) << 16 | std::uint64_t(std::uint16_t(eval)) << 32 |
           std::uint64_t(std::clamp(depth, 0, 255)) << 48 | std::uint64_t(bound) << 56 |
           std::uint64_t(generation & GENERATION_MASK) << 58;
}

inline TableEntry Unpack(std::uint64_t data) {
    return TableEntry{std::uint16_t(data), std::int16_t(data >> 16), std::int16_t(data >> 32), int((data >> 48) & 255),
                      Bound((data >> 56) & 3)};
}
inline int GenerationOf(std::uint64_t data) { return int(data >> 58); }

// Deep entries of this search are worth keeping; anything older is worth less by its age.
inline int Worth(std::uint64_t data) {
    // The mask keeps ages right across the wrap: at generation 2, an entry of generation 62 has
    // age (2 - 62) & 63 = 4 and loses 32 plies of worth.
    const int age = (tt_generation - GenerationOf(data)) & GENERATION_MASK;
    return int((data >> 48) & 255) - 8 * age;
}

// A power of two of buckets, so the index is a mask of the key.
std::size_t BucketsFor(int mb) {
    const std::size_t bytes = std::size_t(mb < 1 ? 1 : mb) * 1024 * 1024;
    // Rounds down: 100 MB gives 1048576 buckets of 64 bytes, which is 64 MB.
    std::size_t buckets = 1;
    while (buckets * 2 * sizeof(Bucket) <= bytes) buckets *= 2;
    return buckets;
}

}  // namespace

bool SetTableSize(int megabytes) {
    const std::size_t buckets = BucketsFor(megabytes);
    if (buckets != tt_bucket_count) {
        // Allocated before the old table is freed, so a failure leaves the old one in use.
        auto* fresh = static_cast<Bucket*>(platform::AllocateLarge(buckets * sizeof(Bucket)));
        if (!fresh) return false;
        FreeTable();
        tt_buckets = fresh;
        tt_bucket_count = buckets;
        tt_generation = 0;
    }
    tt_mb = megabytes;
    return true;
}

void ResizeTable() {
    std::size_t buckets = BucketsFor(tt_mb);
    if (tt_bucket_count == buckets) {
        ClearTable();
        return;
    }
    // Freed first, so that the old table's memory is available to the new one.
    FreeTable();
    // Short of memory, a smaller table still works; one bucket always fits.
    while (buckets > 1) {
        tt_buckets = static_cast<Bucket*>(platform::AllocateLarge(buckets * sizeof(Bucket)));
        if (tt_buckets) break;
        buckets /= 2;
    }
    if (!tt_buckets) {
        static Bucket last_resort;
        tt_buckets = &last_resort;
        buckets = 1;
    }
    tt_bucket_count = buckets;
    tt_generation = 0;
}

void FreeTable() {
    // A count of 1 means the static last_resort bucket, which must not go to FreeLarge.
    if (tt_bucket_count > 1) platform::FreeLarge(tt_buckets, tt_bucket_count * sizeof(Bucket));
    tt_buckets = nullptr;
    tt_bucket_count = 0;
}

void ClearTable() {
    // Plain writes, not atomic ones, so no search thread may be running.
    for (std::size_t i = 0; i < tt_bucket_count; ++i) tt_buckets[i] = Bucket{};
    tt_generation = 0;
}

void NewTableGeneration() { ++tt_generation; }

bool ProbeTable(std::uint64_t key, TableEntry& found) {
    const Bucket& b = BucketOf(key);
    for (const Slot& slot : b.slot) {
        const std::uint64_t data = Load(slot.data);
        // The UNSET test matters for key 0, which a zeroed slot would otherwise match.
        if ((Load(slot.check) ^ data) != key || Bound((data >> 56) & 3) == Bound::UNSET) continue;
        found = Unpack(data);
        return true;
    }
    return false;
}

void StoreTable(std::uint64_t key, std::uint16_t move, int score, int eval, int depth, Bound bound) {
    Bucket& b = BucketOf(key);
    Slot* target = &b.slot[0];
    std::uint64_t target_data = Load(target->data);
    bool same = false;
    for (Slot& slot : b.slot) {
        const std::uint64_t data = Load(slot.data);
        const bool mine = (Load(slot.check) ^ data) == key;
        // The key's own slot or an empty one ends the scan; otherwise the slot of least worth is
        // replaced.
        if (mine || Bound((data >> 56) & 3) == Bound::UNSET) {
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
        const TableEntry old = Unpack(target_data);
        // A shallower result of the same position keeps the move it knew, unless it brings one.
        if (move == 0) move = old.move;
        // An old depth of 10 survives a new bound at depth 7 but not one at 8; an exact score or a
        // new generation replaces it regardless.
        if (bound != Bound::EXACT && depth + 2 < old.depth &&
            GenerationOf(target_data) == (tt_generation & GENERATION_MASK))
            return;
    }
    const std::uint64_t data = Pack(move, score, eval, depth, bound, tt_generation);
    Save(target->check, key ^ data);
    Save(target->data, data);
}

void PrefetchTable(std::uint64_t key) { __builtin_prefetch(&BucketOf(key)); }

int Hashfull() {
    int used = 0, seen = 0;
    for (std::size_t i = 0; i < tt_bucket_count && i < 4000; ++i)
        for (const Slot& slot : tt_buckets[i].slot) {
            ++seen;
            const std::uint64_t data = Load(slot.data);
            if (Bound((data >> 56) & 3) != Bound::UNSET && GenerationOf(data) == (tt_generation & GENERATION_MASK))
                ++used;
        }
    // A table that holds anything of this search never shows as empty.
    return used == 0 ? 0 : std::max(1, used * 1000 / seen);
}

int ScoreToTable(int score, int ply_from_root) {
    // A score of MATE_BOUND + 10 at ply 4 is stored as + 14 and read back at ply 6 as + 8, two
    // plies further from the root.
    if (score >= MATE_BOUND) return score + ply_from_root;
    if (score <= -MATE_BOUND) return score - ply_from_root;
    return score;
}

int ScoreFromTable(int score, int ply_from_root) {
    if (score >= MATE_BOUND) return score - ply_from_root;
    if (score <= -MATE_BOUND) return score + ply_from_root;
    return score;
}

}  // namespace strong
