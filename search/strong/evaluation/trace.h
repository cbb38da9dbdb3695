// How often each term of the strong evaluation applies to a position, for each side: the sum
// of counts times weights is the evaluation, so a tuner can move the weights without the board.
#pragma once
#include <array>

#include "board/strong/position.h"
#include "search/strong/evaluation/terms.h"

namespace strong {

struct Trace {
    std::array<std::array<int, 2>, TERM_COUNT> count{};  // by term, by colour
    std::array<int, 2> king_attack{};                    // each colour's middlegame score for pressure on the king
    // The colour has no pawn and at most one minor piece: its lead counts a sixteenth.
    std::array<bool, 2> lone_minor{};
    int phase = 0;
    int side = WHITE;
};

// The terms of the position.
void TraceEvaluation(const Board& p, Trace& t);

// The evaluation, from the side to move's view, that the counts give with these weights;
// with term_weights it is the strong evaluation's.
int EvaluateTrace(const Trace& t, const std::array<Phased, TERM_COUNT>& weights);

}  // namespace strong
