// The strong evaluation by the network of the old format (768 inputs, no king sets, a correction
// of the hand-written terms), kept while it is the built-in network: the sums of the hidden
// layer for every state of a search path, each brought up to date from the nearest earlier
// state whose sums are known by the pieces the moves between took off and put on, or computed
// afresh from the board.
#pragma once
#include <array>
#include <cstdint>

#include "board/strong/position.h"
#include "search/strong/evaluation/network/accumulator.h"

namespace strong {

// One per search thread, beside its board: entry i holds the sums of the board's state i when
// keys[i] is that state's key (the key fixes the pieces, so a match is always the right sums).
struct LegacyStack {
    std::array<Accumulator, MAX_STATES> entries;
    std::array<std::uint64_t, MAX_STATES> keys;
    std::uint32_t generation;  // of the network the entries belong to; 0 for none
};

// The sums of the current state computed from the board alone.
void RefreshAccumulator(const Network& net, const Board& p, Accumulator& out);
// The sums of the current state, brought up to date in the stack.
const Accumulator& UpdateAccumulator(const Network& net, const Board& p, LegacyStack& stack);
// The network's score for the side to move (with the hand-written evaluation added for a network
// that corrects it), within EVAL_LIMIT.
int EvaluateLegacyNetwork(const Board& p, LegacyStack& stack);

}  // namespace strong
