#include "eval/pawn_cache.h"

#include <cstdint>

#include "board/board.h"
#include "eval/pawns.h"

namespace {

struct PawnEntry {
    Bitboard white;
    Bitboard black;
    std::array<int, 2> score;
};

constexpr int PAWN_CACHE_BITS = 12;

// Written only by PawnScores. A zero-filled slot stands for the position without pawns, whose
// scores are indeed 0, so the empty cache needs no valid flag.
std::array<PawnEntry, std::size_t(1) << PAWN_CACHE_BITS> pawn_cache;

inline PawnEntry& SlotOf(Bitboard white, Bitboard black) {
    const std::uint64_t mix = (white * 0x9E3779B97F4A7C15ULL) ^ (black * 0xC2B2AE3D27D4EB4FULL);
    return pawn_cache[std::size_t(mix >> (64 - PAWN_CACHE_BITS))];
}

}  // namespace

std::array<int, 2> PawnScores() {
    const Bitboard white = bb_piece[PAWN] & bb_color[WHITE], black = bb_piece[PAWN] & bb_color[BLACK];
    PawnEntry& e = SlotOf(white, black);
    if (e.white != white || e.black != black) {
        BuildPawnTables();
        e = PawnEntry{white, black, {EvaluatePawns(WHITE), EvaluatePawns(BLACK)}};
    }
    return e.score;
}
