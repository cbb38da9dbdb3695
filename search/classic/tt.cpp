#include "search/classic/tt.h"

#include <array>
#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/board.h"

TTEntry* tt_table = nullptr;
int tt_size = 0;
std::int64_t tt_peeks = 0;
std::int64_t tt_hits = 0;
std::int64_t tt_misses = 0;

namespace {

constexpr int DUMP_RADIUS = 20;

}  // namespace

// Sizes come from outside input: a size below one slot falls back to the default, one too large
// to address or to allocate ends start-up with the failure message.
int TTSlotsFor(int memory_mb) {
    const double slots = double(memory_mb) * 1000000.0 / double(sizeof(TTEntry));
    return slots >= double(INT_MAX) || slots < 0 ? 0 : int(slots);
}

void AllocTT() {
    if (settings.table_mb <= 0) settings.table_mb = TT_DEFAULT_MB;
    tt_size = TTSlotsFor(settings.table_mb);
    tt_table = tt_size > 0 ? static_cast<TTEntry*>(std::calloc(std::size_t(tt_size), sizeof(TTEntry))) : nullptr;
    if (!tt_table) {
        tt_size = 0;
        std::printf("Transposition table memory allocation failed!!!\n");
        std::exit(1);
    }
    std::printf("Transposition table memory allocated.\n");
    std::printf("Table size: %d\tTable memory footprint: %d MB\n", tt_size, settings.table_mb);
}

void ClearTT() {
    if (tt_table) std::memset(static_cast<void*>(tt_table), 0, std::size_t(tt_size) * sizeof(TTEntry));
}

void ClearTTStats() { tt_peeks = tt_hits = tt_misses = 0; }

void PrintTTStats() {
    std::printf("TTablePeeks: %" PRId64 ", TTableHits: %" PRId64 ", TTableMisses: %" PRId64 "\n", tt_peeks, tt_hits,
                tt_misses);
}

void DumpTT() {
    const int low = hply - DUMP_RADIUS > 0 ? hply - DUMP_RADIUS : 0;
    const int high = hply + DUMP_RADIUS;
    // One pass instead of one per window value; the counts are the same.
    std::array<int, 2 * DUMP_RADIUS> counts{};
    for (int i = 0; i < tt_size; ++i) {
        const TTEntry& e = tt_table[i];
        if (e.key != 0 && e.hply >= low && e.hply < high) ++counts[std::size_t(e.hply - low)];
    }
    int total = 0;
    for (int j = low; j < high; ++j) {
        const int count = counts[std::size_t(j - low)];
        total += count;
        std::printf("hply %3d: %10d     ", j, count);
        if (j % 3 == 0) std::printf("\n");
    }
    std::printf("\nTotal entries: %d\tTable size: %d\tTable memory footprint: %d MB\n", total, tt_size,
                settings.table_mb);
}

void FreeTT() {
    std::free(tt_table);
    tt_table = nullptr;
    std::printf("Transposition table memory freed.\n");
}
