// Scores both searchers report: evaluation units for the side to move, and mates counted in
// plies from the root, so a nearer mate scores higher.
#pragma once
#include <cstdint>

inline constexpr int MATE_SCORE = 10000;  // a side mated at ply p scores p - MATE_SCORE
// Scores at least this far from zero are mates. No evaluation of a real position comes near,
// and a mate carried through a table may lie well beyond one search path's plies.
inline constexpr int MATE_BOUND = MATE_SCORE - 256;

// What a score says of the true one, in the tables and the reports alike: it is the score
// (EXACT), or the search fell outside its window and the true score is at least (LOWER) or at
// most (UPPER) this. UNSET marks a table slot that holds nothing; every value fits two bits.
enum class Bound : std::uint8_t { UNSET = 0, UPPER = 1, LOWER = 2, EXACT = 3 };

constexpr bool IsMate(int score) { return score >= MATE_BOUND || score <= -MATE_BOUND; }
// Plies from the root to the mate a mate score announces, for either side.
constexpr int MateDistance(int score) { return score > 0 ? MATE_SCORE - score : MATE_SCORE + score; }

// Endgame-table wins and losses: below every mate and above every evaluation. A win the tables
// prove at ply p of the search scores TB_WIN_SCORE - p (so a nearer conversion scores higher);
// the root's own table result scores TB_WIN_SCORE.
inline constexpr int TB_WIN_SCORE = 9000;
inline constexpr int TB_WIN_BOUND = TB_WIN_SCORE - 256;

constexpr bool IsTablebaseScore(int score) {
    return !IsMate(score) && (score >= TB_WIN_BOUND || score <= -TB_WIN_BOUND);
}
