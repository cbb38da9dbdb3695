// The strong evaluation by the network: the sums of the hidden layer for every state of a
// search path, computed only when a state is evaluated. Each perspective's sums come from the
// nearest earlier state whose sums are known, by the pieces the moves between took off and put
// on, unless one of those moves took that side's king into another king set or across the
// board's middle: then every input of that side changed, and its sums come from the refresh
// table, which keeps for each king slot the sums of the board it last saw there, so that only
// the pieces that differ since are added and taken away.
#pragma once
#include <array>
#include <cstdint>

#include "board/strong/position.h"
#include "search/strong/evaluation/network/king_layers.h"

namespace strong {

struct RefreshEntry {
    alignas(64) std::array<std::int16_t, KING_NET_HIDDEN> sums;
    std::array<Bitboard, 12> pieces;  // the board the sums are of: by colour * 6 + type - 1
};

// One per search thread, beside its board: entries[i].sums[side] holds the sums of the board's
// state i for that perspective when keys[side][i] is that state's key (the key fixes the
// pieces, so a match is always the right sums).
struct NetworkStack {
    std::array<KingAccumulator, MAX_STATES> entries;
    std::array<std::array<std::uint64_t, MAX_STATES>, 2> keys;
    std::array<std::array<RefreshEntry, KING_SLOTS>, 2> refresh;  // by perspective and KingSlot::Index
    // The network the entries belong to, and its generation; nullptr for none.
    const KingNetwork* network;
    std::uint32_t generation;
};

// The sums of the current state computed from the board alone by the plain loops: the reference.
void KingSumsFromBoard(const KingNetwork& net, const Board& p, KingAccumulator& out);
// The sums of the current state, brought up to date in the stack.
const KingAccumulator& UpdateKingAccumulator(const KingNetwork& net, const Board& p, NetworkStack& stack);
// The network's score for the side to move, within EVAL_LIMIT.
int EvaluateNetwork(const Board& p, NetworkStack& stack);
// `network_share` percent of the network's score and the rest of the hand-written evaluation's.
int EvaluateBlend(const Board& p, NetworkStack& stack, int network_share);

}  // namespace strong
