#include "search/strong/evaluation/legacy_network_eval.h"

#include <algorithm>

#include "search/strong/evaluation/active_network.h"
#include "search/strong/evaluation/evaluate.h"
#include "search/strong/evaluation/network/output.h"

namespace strong {

namespace {

// Past this many moves back, summing the board afresh costs less than following the moves.
constexpr int MAX_CATCH_UP = 12;

int Feature(int perspective, int piece, int sq) { return FeatureIndex(perspective, ColorOf(piece), TypeOf(piece), sq); }

FeatureChanges ChangesFor(const PieceChanges& c, int perspective) {
    FeatureChanges f;
    for (int i = 0; i < c.off; ++i)
        f.removed[f.removed_count++] = Feature(perspective, c.off_piece[i], c.off_square[i]);
    for (int i = 0; i < c.on; ++i) f.added[f.added_count++] = Feature(perspective, c.on_piece[i], c.on_square[i]);
    return f;
}

}  // namespace

void RefreshAccumulator(const Network& net, const Board& p, Accumulator& out) {
    for (int perspective = WHITE; perspective <= BLACK; ++perspective) {
        std::array<int, 64> features;
        int count = 0;
        for (Bitboard b = Occupied(p); b;) {
            const int sq = PopLsb(b);
            features[count++] = Feature(perspective, p.squares[sq], sq);
        }
        RefreshPerspective(net, features.data(), count, out.sums[perspective].data());
    }
}

const Accumulator& UpdateAccumulator(const Network& net, const Board& p, LegacyStack& stack) {
    if (stack.generation != NetworkGeneration()) {
        stack.keys.fill(0);
        stack.generation = NetworkGeneration();
    }
    // The nearest state back whose sums are known, if the moves since can be followed.
    int known = p.sp;
    while (stack.keys[known] != p.states[known].key) {
        if (p.states[known].changes.set_up || known == 0 || p.sp - known >= MAX_CATCH_UP) {
            known = -1;
            break;
        }
        --known;
    }
    if (known < 0) {
        RefreshAccumulator(net, p, stack.entries[p.sp]);
        stack.keys[p.sp] = p.states[p.sp].key;
        return stack.entries[p.sp];
    }
    for (int i = known + 1; i <= p.sp; ++i) {
        const PieceChanges& changes = p.states[i].changes;
        for (int perspective = WHITE; perspective <= BLACK; ++perspective)
            ApplyChanges(net, ChangesFor(changes, perspective), stack.entries[i - 1].sums[perspective].data(),
                         stack.entries[i].sums[perspective].data());
        stack.keys[i] = p.states[i].key;
    }
    return stack.entries[p.sp];
}

int EvaluateLegacyNetwork(const Board& p, LegacyStack& stack) {
    const Network& net = ActiveNetwork();
    const Accumulator& acc = UpdateAccumulator(net, p, stack);
    const std::int64_t sum = OutputSumVector(net, acc.sums[p.side].data(), acc.sums[p.side ^ 1].data());
    const std::int64_t base = net.base == NETWORK_OVER_HAND ? Evaluate(p) : 0;
    return int(std::clamp<std::int64_t>(base + OutputCentipawns(sum), -EVAL_LIMIT + 1, EVAL_LIMIT - 1));
}

}  // namespace strong
