#include "search/strong/strong_tt.h"

#include <cstdlib>

#include "search/score.h"

StrongBucket* strong_table = nullptr;
std::size_t strong_buckets = 0;
std::uint8_t strong_generation;
int strong_table_mb = STRONG_TT_DEFAULT_MB;

namespace {

// Scores this close to the mate score are mates; the search never reaches them otherwise.

inline StrongBucket& BucketOf(std::uint64_t key) { return strong_table[std::size_t(key & (strong_buckets - 1))]; }

inline std::uint32_t Check(std::uint64_t key) { return std::uint32_t(key >> 32); }

// Deep entries of this search are worth keeping; anything older is worth less by its age.
inline int Worth(const StrongEntry& e) {
    const int age = std::uint8_t(strong_generation - e.generation);
    return e.depth - 8 * age;
}

// A power of two of buckets, so the index is a mask of the key.
std::size_t BucketsFor(int mb) {
    const std::size_t bytes = std::size_t(mb < 1 ? 1 : mb) * 1024 * 1024;
    std::size_t buckets = 1;
    while (buckets * 2 * sizeof(StrongBucket) <= bytes) buckets *= 2;
    return buckets;
}

}  // namespace

bool SetStrongTableSize(int megabytes) {
    const std::size_t buckets = BucketsFor(megabytes);
    if (buckets != strong_buckets) {
        auto* fresh = static_cast<StrongBucket*>(std::calloc(buckets, sizeof(StrongBucket)));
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
    FreeStrongTable();
    // Short of memory, a smaller table still works; one bucket always fits.
    while (buckets > 1) {
        strong_table = static_cast<StrongBucket*>(std::calloc(buckets, sizeof(StrongBucket)));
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
    if (strong_buckets > 1) std::free(strong_table);
    strong_table = nullptr;
    strong_buckets = 0;
}

void ClearStrongTable() {
    for (std::size_t i = 0; i < strong_buckets; ++i) strong_table[i] = StrongBucket{};
    strong_generation = 0;
}

void NewStrongSearch() { ++strong_generation; }

const StrongEntry* ProbeStrong(std::uint64_t key) {
    const StrongBucket& b = BucketOf(key);
    for (const StrongEntry& e : b.slot)
        if (e.key == Check(key) && e.bound != BOUND_NONE) return &e;
    return nullptr;
}

void StoreStrong(std::uint64_t key, std::uint32_t move, int score, int eval, int depth, std::uint8_t bound) {
    StrongBucket& b = BucketOf(key);
    StrongEntry* target = &b.slot[0];
    for (StrongEntry& e : b.slot) {
        if (e.key == Check(key) || e.bound == BOUND_NONE) {
            target = &e;
            break;
        }
        if (Worth(e) < Worth(*target)) target = &e;
    }
    // A shallower result of the same position keeps the move it knew, unless it brings one.
    if (move == 0 && target->key == Check(key)) move = target->move;
    if (target->key == Check(key) && bound != BOUND_EXACT && depth + 2 < target->depth &&
        target->generation == strong_generation)
        return;
    *target = StrongEntry{Check(key),
                          move,
                          std::int16_t(score),
                          std::int16_t(eval),
                          std::uint8_t(depth < 0     ? 0
                                       : depth > 255 ? 255
                                                     : depth),
                          bound,
                          strong_generation,
                          0};
}

int StrongHashfull() {
    int used = 0, seen = 0;
    for (std::size_t i = 0; i < strong_buckets && i < 250; ++i)
        for (const StrongEntry& e : strong_table[i].slot) {
            ++seen;
            if (e.bound != BOUND_NONE && e.generation == strong_generation) ++used;
        }
    return seen ? used * 1000 / seen : 0;
}

int ScoreToTable(int score, int ply_from_root) {
    if (score >= MATE_BOUND) return score + ply_from_root;
    if (score <= -MATE_BOUND) return score - ply_from_root;
    return score;
}

int ScoreFromTable(int score, int ply_from_root) {
    if (score >= MATE_BOUND) return score - ply_from_root;
    if (score <= -MATE_BOUND) return score + ply_from_root;
    return score;
}
