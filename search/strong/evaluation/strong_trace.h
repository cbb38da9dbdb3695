// How often each term of the strong evaluation applies to a position, for each side: the sum
// of counts times weights is the evaluation, so a tuner can move the weights without the board.
#pragma once
#include <array>

#include "search/strong/evaluation/strong_terms.h"
#include "search/strong/position/position.h"

struct StrongTrace {
    std::array<std::array<int, 2>, STRONG_TERM_COUNT> count{};  // by term, by colour
    std::array<int, 2> king_attack{};  // each colour's middlegame score for pressure on the king
    // The colour has no pawn and at most one minor piece: its lead counts a sixteenth.
    std::array<bool, 2> lone_minor{};
    int phase = 0;
    int side = WHITE;
};

namespace strong {

// The terms of the position.
void TraceEvaluation(const Position& p, StrongTrace& t);

}  // namespace strong

// The evaluation, from the side to move's view, that the counts give with these weights;
// with strong_weights it is the strong evaluation's.
int EvaluateTrace(const StrongTrace& t, const std::array<Phased, STRONG_TERM_COUNT>& weights);
