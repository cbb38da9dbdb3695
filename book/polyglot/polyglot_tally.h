// Counting games per (position, move) the way polyglot's book maker does: how many games
// played the move and how many points the mover scored (win 2, draw 1, loss 0).
#pragma once
#include <cstdint>
#include <vector>

struct Tally {
    std::uint64_t key;
    std::uint32_t games;
    std::uint32_t points;
    std::uint16_t move;
};

// polyglot halves every count of a position once one of its moves reaches this many games.
inline constexpr std::uint32_t POLYGLOT_COUNT_MAX = 16384;

// Tallies in the order their pair was first seen, found by an open-addressed index; the memory
// grows with the number of distinct pairs only.
class TallyTable {
public:
    // The tally of the pair, created (with zero counts) if it is new.
    Tally& At(std::uint64_t key, std::uint16_t move);
    // The tally, or nullptr.
    const Tally* Find(std::uint64_t key, std::uint16_t move) const;
    // Adds one game as polyglot does, halving the position's counts when the move reaches
    // POLYGLOT_COUNT_MAX.
    void AddGame(std::uint64_t key, std::uint16_t move, std::uint32_t points);
    // (n + 1) / 2 for the games and the points of every move of the position.
    void Halve(std::uint64_t key);
    const std::vector<Tally>& Tallies() const { return tallies_; }
    std::vector<Tally>& Tallies() { return tallies_; }
    std::size_t Size() const { return tallies_.size(); }
    void Clear();
    // Room for this many pairs before the index has to grow.
    void Reserve(std::size_t pairs);

private:
    void Grow();
    std::size_t SlotOf(std::uint64_t key, std::uint16_t move) const;
    std::size_t KeySlotOf(std::uint64_t key) const;

    std::vector<Tally> tallies_;
    std::vector<std::int32_t> next_of_key_;  // the position's previous tally, -1 at the end
    std::vector<std::int32_t> slots_;        // pair -> tally, -1 empty
    std::vector<std::int32_t> key_slots_;    // position -> its latest tally, -1 empty
    std::size_t mask_ = 0;
};
