// The terms of the strong evaluation by name, and the constants that are not weights. A tuner
// reaches every weight through one flat index: the named terms first, then the piece-square
// tables by piece type and table entry.
#pragma once
#include <array>
#include <string>

#include "board/types.h"
#include "search/strong/evaluation/phased.h"
#include "search/strong/evaluation/weights.h"

namespace strong {

enum Term : int {
#define STRONG_TERM_ID(name, mg, eg) name,
    STRONG_TERMS(STRONG_TERM_ID)
#undef STRONG_TERM_ID
        NAMED_TERM_COUNT
};

inline constexpr std::array<const char*, NAMED_TERM_COUNT> term_names = {
#define STRONG_TERM_NAME(name, mg, eg) #name,
    STRONG_TERMS(STRONG_TERM_NAME)
#undef STRONG_TERM_NAME
};

inline constexpr std::array<Phased, NAMED_TERM_COUNT> term_values = {{
#define STRONG_TERM_VALUE(name, mg, eg) {mg, eg},
    STRONG_TERMS(STRONG_TERM_VALUE)
#undef STRONG_TERM_VALUE
}};

// Flat indices: a piece-square entry of piece type 1..6 follows the named terms.
inline constexpr int PST_TERMS = 6 * 64;
inline constexpr int TERM_COUNT = NAMED_TERM_COUNT + PST_TERMS;
constexpr int PstTerm(int piece, int entry) { return NAMED_TERM_COUNT + (piece - PAWN) * 64 + entry; }
constexpr int PieceValueTerm(int piece) { return PAWN_VALUE + piece - PAWN; }
constexpr int PassedPawnTerm(int own_rank) { return PASSED_PAWN_2 + own_rank - 1; }
constexpr int MobilityTerm(int piece) { return KNIGHT_MOBILITY + piece - KNIGHT; }
static_assert(PieceValueTerm(QUEEN) == QUEEN_VALUE && PassedPawnTerm(6) == PASSED_PAWN_7);
static_assert(MobilityTerm(QUEEN) == QUEEN_MOBILITY);

// Every weight as the flat index reads it.
constexpr std::array<Phased, TERM_COUNT> MakeWeights() {
    std::array<Phased, TERM_COUNT> w{};
    for (int t = 0; t < NAMED_TERM_COUNT; ++t) w[t] = term_values[t];
    for (int piece = PAWN; piece <= KING; ++piece)
        for (int entry = 0; entry < 64; ++entry) w[PstTerm(piece, entry)] = pst_weights[piece][entry];
    return w;
}
inline constexpr std::array<Phased, TERM_COUNT> term_weights = MakeWeights();

// "KNIGHT_MOBILITY", "knight_pst[e4]": the table entry by the square a white piece stands on.
std::string TermName(int term);

// Not weights: the phase, the counts mobility is measured from, the king attack (its square
// makes it no linear term) and the tempo, which is added after the phases are blended.
inline constexpr std::array<int, 7> phase_weight = {0, 0, 1, 1, 2, 4, 0};  // all pieces on make 24
inline constexpr int PHASE_FULL = 24;
inline constexpr std::array<int, 7> mobility_base = {0, 0, 4, 6, 7, 13, 0};
inline constexpr std::array<int, 7> king_attack_weight = {0, 0, 2, 2, 3, 5, 0};
inline constexpr int TEMPO = 10;

}  // namespace strong
