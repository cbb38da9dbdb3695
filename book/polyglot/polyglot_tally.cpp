/*
 * Stores tallies in one vector in order of creation, with two hash indexes over it: one from pair
 * to tally, one from position to its newest tally, from which next_of_key_ leads back through the
 * older ones. The indexes hold positions in the vector, not pointers, so they survive its growth,
 * but a reference from At is only good until another pair is created.
 */
#include "book/polyglot/polyglot_tally.h"

namespace {

std::uint64_t Mix(std::uint64_t x) {
    // The keys are random already; the multiply only spreads the move into the low bits.
    x ^= x >> 29;
    x *= 0xBF58476D1CE4E5B9ULL;
    return x ^ (x >> 32);
}

}  // namespace

// Returns the pair's slot or the free slot where it belongs. The table must not be empty, and the
// search ends because at least half the slots stay free.
std::size_t TallyTable::SlotOf(std::uint64_t key, std::uint16_t move) const {
    std::size_t i = Mix(key ^ (std::uint64_t(move) << 48 | move)) & mask_;
    while (slots_[i] >= 0) {
        const Tally& t = tallies_[std::size_t(slots_[i])];
        if (t.key == key && t.move == move) break;
        i = (i + 1) & mask_;
    }
    return i;
}

std::size_t TallyTable::KeySlotOf(std::uint64_t key) const {
    std::size_t i = Mix(key) & mask_;
    while (key_slots_[i] >= 0 && tallies_[std::size_t(key_slots_[i])].key != key) i = (i + 1) & mask_;
    return i;
}

void TallyTable::Reserve(std::size_t pairs) {
    tallies_.reserve(pairs);
    next_of_key_.reserve(pairs);
    while (slots_.size() < 2 * pairs) Grow();
}

void TallyTable::Grow() {
    // The size stays a power of two, as masking with size - 1 requires.
    const std::size_t size = slots_.empty() ? 1024 : slots_.size() * 2;
    slots_.assign(size, -1);
    key_slots_.assign(size, -1);
    mask_ = size - 1;
    for (std::size_t t = 0; t < tallies_.size(); ++t) {
        slots_[SlotOf(tallies_[t].key, tallies_[t].move)] = std::int32_t(t);
        key_slots_[KeySlotOf(tallies_[t].key)] = std::int32_t(t);  // the chain ends at the latest
    }
}

Tally& TallyTable::At(std::uint64_t key, std::uint16_t move) {
    // Must come before the slot is looked up, since growing moves every slot. With 1024 slots, the
    // 513th pair doubles the table.
    if (2 * (tallies_.size() + 1) > slots_.size()) Grow();
    const std::size_t slot = SlotOf(key, move);
    if (slots_[slot] >= 0) return tallies_[std::size_t(slots_[slot])];
    const std::int32_t index = std::int32_t(tallies_.size());
    tallies_.push_back(Tally{key, 0, 0, move});
    slots_[slot] = index;
    const std::size_t key_slot = KeySlotOf(key);
    // The old head of the position's chain is saved before the new tally replaces it.
    next_of_key_.push_back(key_slots_[key_slot]);
    key_slots_[key_slot] = index;
    return tallies_.back();
}

const Tally* TallyTable::Find(std::uint64_t key, std::uint16_t move) const {
    if (slots_.empty()) return nullptr;
    const std::int32_t index = slots_[SlotOf(key, move)];
    return index >= 0 ? &tallies_[std::size_t(index)] : nullptr;
}

void TallyTable::AddGame(std::uint64_t key, std::uint16_t move, std::uint32_t points) {
    Tally& t = At(key, move);
    ++t.games;
    t.points += points;
    if (t.games >= POLYGLOT_COUNT_MAX) Halve(key);
}

void TallyTable::Halve(std::uint64_t key) {
    if (slots_.empty()) return;
    for (std::int32_t i = key_slots_[KeySlotOf(key)]; i >= 0; i = next_of_key_[std::size_t(i)]) {
        Tally& t = tallies_[std::size_t(i)];
        // Rounding up keeps a count of 1 at 1, so halving never erases a move.
        t.games = (t.games + 1) / 2;
        t.points = (t.points + 1) / 2;
    }
}

void TallyTable::Clear() {
    tallies_.clear();
    next_of_key_.clear();
    slots_.clear();
    key_slots_.clear();
    mask_ = 0;
}
