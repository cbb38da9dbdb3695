// Checks of the strong board's generators that the random-game tests make at every ply.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "board/strong/movegen.h"

namespace kh_test {

// Every pseudo-legal move of the position: captures first, then quiets, as the search sees them.
inline strong::MoveList PseudoLegalMoves(strong::Board& pos) {
    strong::MoveList pseudo;
    pseudo.count = strong::GenerateCaptures(pos, pseudo.moves.data());
    pseudo.count += strong::GenerateQuiets(pos, pseudo.moves.data() + pseudo.count);
    return pseudo;
}

// The table move's test must accept exactly the generated moves among all 65536 codes: a code
// it wrongly accepts would be played from a stale or colliding table entry.
inline void ExpectPseudoLegalTestExact(strong::Board& pos, const strong::MoveList& pseudo) {
    std::vector<bool> generated(65536);
    for (int i = 0; i < pseudo.count; ++i) generated[pseudo.moves[i]] = true;
    for (int code = 0; code < 65536; ++code)
        ASSERT_EQ(strong::IsPseudoLegal(pos, strong::Move16(code)), generated[code]) << code;
}

}  // namespace kh_test
