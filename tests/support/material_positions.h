// Random legal positions of one material on the strong board, for the endgame-table tests and
// fuzz target: either colour on the material's first side, pawns on ranks 2 to 7, no castling
// or en passant, the kings apart and the side not to move not in check. The same seed gives the
// same positions.
#pragma once
#include <cstdint>
#include <cstdlib>

#include "board/strong/position.h"
#include "search/strong/syzygy/tb_table.h"

namespace kh_test {

struct MaterialPlacer {
    std::uint64_t state;  // any value but 0

    int Next(int n) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return int(state % std::uint64_t(n));
    }

    // False only when a thousand tries found no legal position (a material too large for one).
    bool Place(const syzygy::Material& m, strong::Board& p) {
        for (int attempt = 0; attempt < 1000; ++attempt) {
            strong::ClearPosition(p);
            const int swap = Next(2);
            for (int c = 0; c < 2; ++c)
                for (int type = PAWN; type <= KING; ++type)
                    for (int n = 0; n < m[std::size_t(c)][std::size_t(type)]; ++n) {
                        int sq;
                        do sq = Next(64);
                        while (p.squares[std::size_t(sq)] != 0 || (type == PAWN && (sq < 8 || sq >= 56)));
                        strong::PutPiece(p, sq, strong::MakePiece(c ^ swap, type));
                    }
            p.side = Next(2);
            strong::FinishSetup(p);
            const int wk = strong::KingOf(p, WHITE), bk = strong::KingOf(p, BLACK);
            if (std::abs(File(wk) - File(bk)) <= 1 && std::abs(Rank(wk) - Rank(bk)) <= 1) continue;
            if (strong::Attacked(p, strong::KingOf(p, p.side ^ 1), p.side)) continue;
            return true;
        }
        return false;
    }
};

}  // namespace kh_test
