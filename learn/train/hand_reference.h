// The strong searcher's hand-written evaluation measured as the network is: its loss against
// the same targets on the same positions, so that a network's held-out loss has a yardstick.
#pragma once
#include <vector>

#include "learn/data/training_position.h"

// Needs the move tables and keys (InitMoveTables, InitZobrist); uses the game's board.
// Targets as the held-out set's (HELD_OUT_RESULT_SHARE).
double HandWrittenLoss(const std::vector<TrainingPosition>& positions);
