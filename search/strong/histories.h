// What one search thread learns about moves as it searches: the history of quiet moves by
// side and squares, the history of captures, the killers of each ply, and the reply that
// refuted each opponent's move; and what it learns about its static evaluation: how far the
// searches of positions with the same pawns came out from it.
#pragma once
#include <algorithm>
#include <array>
#include <cstdint>

#include "board/strong/position.h"

namespace strong {

inline constexpr int HISTORY_MAX = 16384;

// The evaluation's correction is kept in 1/256 of a centipawn, so that small steps add up.
inline constexpr int CORRECTION_SIZE = 16384;  // entries per side, a power of two
inline constexpr int CORRECTION_GRAIN = 256;
inline constexpr int CORRECTION_MAX = 64 * CORRECTION_GRAIN;  // no correction beyond 64 cp
inline constexpr int CORRECTION_WEIGHT_SCALE = 256;

struct Histories {
    std::array<std::array<std::array<int, 64>, 64>, 2> butterfly;         // [side][from][to]
    std::array<std::array<std::array<std::int16_t, 8>, 64>, 16> capture;  // [piece][to][type taken]
    std::array<std::array<Move16, 64>, 16> counter;                       // reply to the opponent's [piece][to]
    std::array<std::array<Move16, 2>, MAX_SEARCH_PLY + 2> killers;
    std::array<std::array<int, CORRECTION_SIZE>, 2> pawn_correction;  // [side to move][pawn structure]
};

// Every table back to nothing, in place: the tables are too large for a temporary on a thread's stack.
inline void ResetHistories(Histories& h) {
    for (auto& side : h.butterfly)
        for (auto& from : side) from.fill(0);
    for (auto& piece : h.capture)
        for (auto& to : piece) to.fill(0);
    for (auto& piece : h.counter) piece.fill(NO_MOVE);
    for (auto& ply : h.killers) ply.fill(NO_MOVE);
    for (auto& side : h.pawn_correction) side.fill(0);
}

// Moves the value toward the bonus's sign, the less the closer it already is to the bound.
template <typename T>
inline void Nudge(T& value, int bonus) {
    const int v = value;
    value = T(v + bonus - v * (bonus < 0 ? -bonus : bonus) / HISTORY_MAX);
}

// The pawn structure's slot: both colours' pawns mixed by multiplication, the top bits kept.
inline int PawnSlot(const Board& p) {
    const std::uint64_t h = Pieces(p, WHITE, PAWN) * 0x9E3779B97F4A7C15ull ^
                            (Pieces(p, BLACK, PAWN) + 0x632BE59BD9B4E019ull) * 0xC2B2AE3D27D4EB4Full;
    return int(h >> 50) & (CORRECTION_SIZE - 1);
}

// The static evaluation moved by what searches of this pawn structure found, kept inside the
// bound (short of the scores of mates and endgame-table results).
inline int CorrectedEval(const Histories& h, const Board& p, int raw, int bound) {
    const int corrected = raw + h.pawn_correction[p.side][PawnSlot(p)] / CORRECTION_GRAIN;
    return std::clamp(corrected, -bound + 1, bound - 1);
}

// A search of `depth` found `score` where the raw evaluation said `raw`: the entry moves toward
// the difference, the more the deeper the search.
inline void UpdateCorrection(Histories& h, const Board& p, int raw, int score, int depth) {
    int& entry = h.pawn_correction[p.side][PawnSlot(p)];
    const int weight = std::min(depth + 1, 16);
    const int target = (score - raw) * CORRECTION_GRAIN;
    entry = (entry * (CORRECTION_WEIGHT_SCALE - weight) + target * weight) / CORRECTION_WEIGHT_SCALE;
    entry = std::clamp(entry, -CORRECTION_MAX, CORRECTION_MAX);
}

}  // namespace strong
