#include "search/strong/evaluation/network_eval.h"

#include <algorithm>

#include "search/strong/evaluation/active_network.h"
#include "search/strong/evaluation/evaluate.h"

namespace strong {

namespace {

// Past this many moves back, the refresh table costs less than following the moves.
constexpr int MAX_CATCH_UP = 12;

// A board without a king of this side (only ever set up by hand) reads as if it stood on a1.
int KingSquare(const Board& p, int perspective) {
    const int sq = KingOf(p, perspective);
    return sq == NO_SQUARE ? 0 : sq;
}

KingSlot SlotOf(const KingNetwork& net, const Board& p, int perspective) {
    return KingSlotOf(net.bucket_map, perspective, KingSquare(p, perspective));
}

// Whether the move into a state took this side's king to another slot.
bool SlotChanged(const KingNetwork& net, const PieceChanges& c, int perspective) {
    const int king = MakePiece(perspective, KING);
    int from = NO_SQUARE, to = NO_SQUARE;
    for (int i = 0; i < c.off; ++i)
        if (c.off_piece[i] == king) from = c.off_square[i];
    for (int i = 0; i < c.on; ++i)
        if (c.on_piece[i] == king) to = c.on_square[i];
    if (from == NO_SQUARE || to == NO_SQUARE) return from != to;
    return !(KingSlotOf(net.bucket_map, perspective, from) == KingSlotOf(net.bucket_map, perspective, to));
}

int Feature(KingSlot slot, int perspective, int piece, int sq) {
    return KingFeature(slot, perspective, ColorOf(piece), TypeOf(piece), sq);
}

KingFeatureChanges ChangesFor(const PieceChanges& c, KingSlot slot, int perspective) {
    KingFeatureChanges f;
    for (int i = 0; i < c.off; ++i)
        f.removed[f.removed_count++] = Feature(slot, perspective, c.off_piece[i], c.off_square[i]);
    for (int i = 0; i < c.on; ++i) f.added[f.added_count++] = Feature(slot, perspective, c.on_piece[i], c.on_square[i]);
    return f;
}

// The sums of the board for one perspective from the refresh table's entry of its king's slot,
// which is brought to this board on the way.
void Refresh(const KingNetwork& net, const Board& p, int perspective, NetworkStack& stack, std::int16_t* out) {
    const KingSlot slot = SlotOf(net, p, perspective);
    RefreshEntry& entry = stack.refresh[perspective][slot.Index()];
    for (int color = WHITE; color <= BLACK; ++color)
        for (int type = PAWN; type <= KING; ++type) {
            Bitboard& had = entry.pieces[color * 6 + type - 1];
            const Bitboard now = Pieces(p, color, type);
            for (Bitboard gone = had & ~now; gone;)
                KingSubtractRow(net, KingFeature(slot, perspective, color, type, PopLsb(gone)), entry.sums.data());
            for (Bitboard come = now & ~had; come;)
                KingAddRow(net, KingFeature(slot, perspective, color, type, PopLsb(come)), entry.sums.data());
            had = now;
        }
    KingCopy(entry.sums.data(), out);
}

void Forget(const KingNetwork& net, NetworkStack& stack) {
    for (auto& side : stack.keys) side.fill(0);
    for (auto& side : stack.refresh)
        for (RefreshEntry& entry : side) {
            entry.sums = net.feature_bias;
            entry.pieces.fill(0);
        }
    stack.network = &net;
    stack.generation = NetworkGeneration();
}

void UpdatePerspective(const KingNetwork& net, const Board& p, int perspective, NetworkStack& stack) {
    auto& keys = stack.keys[perspective];
    // The nearest state back whose sums are known, if the moves since can be followed.
    int known = p.sp;
    while (keys[known] != p.states[known].key) {
        const PieceChanges& changes = p.states[known].changes;
        if (changes.set_up || known == 0 || p.sp - known >= MAX_CATCH_UP || SlotChanged(net, changes, perspective)) {
            known = -1;
            break;
        }
        --known;
    }
    if (known == p.sp) return;
    if (known < 0) {
        Refresh(net, p, perspective, stack, stack.entries[p.sp].sums[perspective].data());
        keys[p.sp] = p.states[p.sp].key;
        return;
    }
    // No move since changed the king's slot, so the board's slot is every one of theirs.
    const KingSlot slot = SlotOf(net, p, perspective);
    for (int i = known + 1; i <= p.sp; ++i) {
        KingApplyChanges(net, ChangesFor(p.states[i].changes, slot, perspective),
                         stack.entries[i - 1].sums[perspective].data(), stack.entries[i].sums[perspective].data());
        keys[i] = p.states[i].key;
    }
}

}  // namespace

void KingSumsFromBoard(const KingNetwork& net, const Board& p, KingAccumulator& out) {
    for (int perspective = WHITE; perspective <= BLACK; ++perspective) {
        const KingSlot slot = SlotOf(net, p, perspective);
        std::array<int, 64> features;
        int count = 0;
        for (Bitboard b = Occupied(p); b;) {
            const int sq = PopLsb(b);
            features[count++] = Feature(slot, perspective, p.squares[sq], sq);
        }
        KingSumsPlain(net, features.data(), count, out.sums[perspective].data());
    }
}

const KingAccumulator& UpdateKingAccumulator(const KingNetwork& net, const Board& p, NetworkStack& stack) {
    if (stack.network != &net || stack.generation != NetworkGeneration()) Forget(net, stack);
    UpdatePerspective(net, p, WHITE, stack);
    UpdatePerspective(net, p, BLACK, stack);
    return stack.entries[p.sp];
}

int EvaluateNetwork(const Board& p, NetworkStack& stack) {
    const KingNetwork& net = ActiveKingNetwork();
    const KingAccumulator& acc = UpdateKingAccumulator(net, p, stack);
    const int bucket = OutputBucket(net.output_buckets, PopCount(Occupied(p)));
    const std::int64_t sum = KingOutputSumVector(net, bucket, acc.sums[p.side].data(), acc.sums[p.side ^ 1].data());
    return int(std::clamp<std::int64_t>(KingOutputCentipawns(net, bucket, sum), -EVAL_LIMIT + 1, EVAL_LIMIT - 1));
}

int EvaluateBlend(const Board& p, NetworkStack& stack, int network_share) {
    if (network_share >= 100) return EvaluateNetwork(p, stack);
    return (network_share * EvaluateNetwork(p, stack) + (100 - network_share) * Evaluate(p)) / 100;
}

}  // namespace strong
