// Pawn terms remembered by the pawns of both colours: the pawns change on few moves of a
// search, and these terms depend on nothing else, so a remembered value is exact.
#pragma once
#include <array>

struct PawnTerms {
    std::array<int, 2> structure;  // EvaluatePawns of WHITE and BLACK
    std::array<int, 2> placement;  // the pawn table's entries of each colour's pawns
    std::array<int, 2> count;
};

// The pawn terms of the current position; valid until the next call.
const PawnTerms& CurrentPawnTerms();
