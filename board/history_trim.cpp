#include "board/history_trim.h"

#include <algorithm>

#include "board/board.h"

void TrimHistory(int keep) {
    const int records = hply - hist_floor;
    if (keep < 0) keep = 0;
    if (keep >= records) return;
    const int drop = records - keep;
    std::copy(hist.begin() + drop, hist.begin() + records, hist.begin());
    hist_floor += drop;
}

void MakeHistoryRoom(int room) {
    if (HistRoom() >= room) return;
    // A move before the last capture or pawn move can never repeat a later position.
    const int needed = std::min(fifty + 1, HIST_SIZE - room);
    TrimHistory(needed);
}
