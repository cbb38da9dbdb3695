#include "search/classic/tt_admin.h"

#include <cstdlib>

#include "search/classic/tt.h"

bool ResizeTT(int megabytes) {
    if (megabytes <= 0) return false;
    const int slots = TTSlotsFor(megabytes);
    if (slots < 1) return false;
    auto* fresh = static_cast<TTEntry*>(std::calloc(std::size_t(slots), sizeof(TTEntry)));
    if (!fresh) return false;
    std::free(tt_table);
    tt_table = fresh;
    tt_size = slots;
    settings.table_mb = megabytes;
    return true;
}

int HashFull() {
    constexpr int SAMPLE = 1000;
    const int n = tt_size < SAMPLE ? tt_size : SAMPLE;
    if (n <= 0) return 0;
    int used = 0;
    for (int i = 0; i < n; ++i) used += tt_table[i].key != 0;
    return used * 1000 / n;
}
