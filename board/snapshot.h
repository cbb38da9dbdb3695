// A copy of the whole position, for drivers that must undo a set-up that turned out unusable.
#pragma once
#include <array>
#include <cstdint>

#include "board/types.h"

struct PositionSnapshot {
    std::array<Square, 64> board;
    int side, castle, ep, fifty, hply, hist_floor;
    std::array<HistRecord, HIST_SIZE> hist;
};

void SavePosition(PositionSnapshot& s);
// Puts the saved position back with its masks and key; ply starts at 0.
void RestorePosition(const PositionSnapshot& s);
