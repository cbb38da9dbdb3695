#include "eval/pawn_cache.h"

#include <cstdint>

#include "board/board.h"
#include "eval/pawns.h"
#include "eval/pst.h"

namespace {

struct PawnEntry {
    Bitboard white;
    Bitboard black;
    PawnTerms terms;
};

constexpr int PAWN_CACHE_BITS = 12;

// Written only by CurrentPawnTerms. A zero-filled slot stands for the position without pawns,
// whose terms are indeed all 0, so the empty cache needs no valid flag.
std::array<PawnEntry, std::size_t(1) << PAWN_CACHE_BITS> pawn_cache;

PawnEntry& SlotOf(Bitboard white, Bitboard black) {
    const std::uint64_t mix = (white * 0x9E3779B97F4A7C15ULL) ^ (black * 0xC2B2AE3D27D4EB4FULL);
    return pawn_cache[std::size_t(mix >> (64 - PAWN_CACHE_BITS))];
}

int Placement(Bitboard pawns, int color) {
    int sum = 0;
    while (pawns) {
        const int sq = PopLsb(pawns);
        sum += pawn_pst[color == WHITE ? flip[sq] : sq];
    }
    return sum;
}

}  // namespace

const PawnTerms& CurrentPawnTerms() {
    const Bitboard white = bb_piece[PAWN] & bb_color[WHITE], black = bb_piece[PAWN] & bb_color[BLACK];
    PawnEntry& e = SlotOf(white, black);
    if (e.white != white || e.black != black) {
        BuildPawnTables();
        e.white = white;
        e.black = black;
        e.terms = PawnTerms{{EvaluatePawns(WHITE), EvaluatePawns(BLACK)},
                            {Placement(white, WHITE), Placement(black, BLACK)},
                            {PopCount(white), PopCount(black)}};
    }
    return e.terms;
}
