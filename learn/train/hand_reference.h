// The strong searcher's own evaluations measured as the network is: their loss against the same
// targets on the same positions, so that a network's held-out loss has yardsticks.
#pragma once
#include <vector>

#include "learn/data/training_position.h"

// Need the move tables and keys (InitMoveTables, InitZobrist); use the game's board. Targets as
// the held-out set's (HELD_OUT_RESULT_SHARE).
// The hand-written terms alone.
double HandWrittenLoss(const std::vector<TrainingPosition>& positions);
// The network built into the engine, as the strong searcher evaluates with it.
double BuiltInNetworkLoss(const std::vector<TrainingPosition>& positions);
