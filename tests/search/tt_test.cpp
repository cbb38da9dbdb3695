// The transposition table: its size, which probes it answers, the bound types it stores, and
// its statistics and occupancy listings.
#include <string>

#include "tests/support/engine_fixture.h"

namespace kh_test {
namespace {

constexpr int FULL = INFINITE_SCORE;

class Table : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ClearTTStats();
        FreshSearch();
    }
    void TearDown() override {
        hply = 0;
        ClearTTStats();
        EngineTest::TearDown();
    }
    TTEntry& SlotOfHash() { return tt_table[hash % std::uint64_t(tt_size)]; }

    struct Probe {
        int value;
        bool hit;
    };
    // One leaf call, told apart by the counters: a hit runs no capture search.
    Probe Leaf(int alpha, int beta) {
        const std::int64_t hits = tt_hits, misses = tt_misses, q = qnodes;
        const int value = LeafSearch(alpha, beta);
        const bool hit = tt_hits == hits + 1;
        EXPECT_EQ(tt_hits + tt_misses, hits + misses + 1);
        EXPECT_EQ(qnodes, hit ? q : q + 1);
        EXPECT_EQ(tt_peeks, tt_hits + tt_misses);
        return {value, hit};
    }
};

std::string Captured(void (*fn)()) {
    ::testing::internal::CaptureStdout();
    fn();
    return ::testing::internal::GetCapturedStdout();
}

TEST_F(Table, SizeFollowsTheConfiguredMegabytes) {
    struct Case {
        int mb, slots, reported_mb;
    } cases[] = {
        {4, 166666, 4}, {1, 41666, 1}, {16, 666666, 16}, {0, 166666, 4},  // no slots at all: the default size instead
        {4, 166666, 4},                                                   // what the other tests expect to find
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Captured(FreeTT), "Transposition table memory freed.\n");
        settings.table_mb = c.mb;
        EXPECT_EQ(Captured(AllocTT), "Transposition table memory allocated.\nTable size: " + std::to_string(c.slots) +
                                         "\tTable memory footprint: " + std::to_string(c.reported_mb) + " MB\n");
        EXPECT_EQ(tt_size, c.slots);
        EXPECT_EQ(settings.table_mb, c.reported_mb);
    }
    EXPECT_EQ(sizeof(TTEntry), 24u);
}

TEST_F(Table, StoredEntryServesProbesAtItsPlyOrBelow) {
    // The start position has no captures: every capture search is the static score, 0.
    hply = 30;
    EXPECT_FALSE(Leaf(-FULL, FULL).hit);
    EXPECT_EQ(SlotOfHash().key, hash);
    EXPECT_EQ(SlotOfHash().hply, 30);
    struct Case {
        int hply;
        bool hit;
    } cases[] = {{28, true}, {30, true}, {0, true}, {31, false}};
    for (const auto& c : cases) {
        hply = c.hply;
        const Probe p = Leaf(-FULL, FULL);
        EXPECT_EQ(p.hit, c.hit) << c.hply;
        EXPECT_EQ(p.value, 0);
    }
    // The miss at 31 stored again, now at 31.
    EXPECT_EQ(SlotOfHash().hply, 31);
    hply = 30;
    EXPECT_TRUE(Leaf(-FULL, FULL).hit);
}

TEST_F(Table, PositionsSharingASlotOverwriteEachOther) {
    const int size = tt_size;
    tt_size = 1;  // every key falls into slot 0
    LoadFenText(START_FEN);
    const std::uint64_t first = hash;
    EXPECT_FALSE(Leaf(-FULL, FULL).hit);
    LoadFenText("rnbqkbnr/pppppppp/8/8/8/5N2/PPPPPPPP/RNBQKB1R b KQkq - 1 1");
    ClearTTStats();
    EXPECT_FALSE(Leaf(-FULL, FULL).hit);  // the start position's entry does not answer
    EXPECT_EQ(tt_table[0].key, hash);
    EXPECT_EQ(tt_table[0].value, -20);
    EXPECT_TRUE(Leaf(-FULL, FULL).hit);
    hash = first;  // the start position again: its entry is gone
    ClearTTStats();
    tt_table[0].value = 12345;
    EXPECT_FALSE(Leaf(-FULL, FULL).hit);
    EXPECT_EQ(tt_table[0].key, first);
    tt_size = size;
    ClearTT();
}

TEST_F(Table, LeafResultsAreStoredWithTheirBoundType) {
    // Static score 0: a window below stores a lower bound, one above an upper bound.
    struct Case {
        int alpha, beta, value;
        Bound bound;
    } cases[] = {
        {-10, 10, 0, Bound::EXACT}, {10, 20, 10, Bound::UPPER}, {-20, -10, -10, Bound::LOWER},
        {0, 10, 0, Bound::UPPER},   {-10, 0, 0, Bound::LOWER},
    };
    for (const auto& c : cases) {
        ClearTT();
        EXPECT_EQ(Leaf(c.alpha, c.beta).value, c.value);
        const TTEntry& e = SlotOfHash();
        EXPECT_EQ(e.key, hash);
        EXPECT_EQ(e.value, c.value) << c.alpha << " " << c.beta;
        EXPECT_EQ(e.bound, c.bound) << c.alpha << " " << c.beta;
        EXPECT_EQ(e.reserved, 0);
    }
}

TEST_F(Table, ProbesHonourTheBoundTypes) {
    struct Case {
        const char* name;
        Bound bound;
        int stored, alpha, beta;
        bool hit;
        int value;
    } cases[] = {
        {"exact answers outside the window", Bound::EXACT, 37, -5, 5, true, 37},
        {"upper bound at alpha", Bound::UPPER, 20, 20, 40, true, 20},
        {"upper bound below alpha", Bound::UPPER, 20, 25, 40, true, 25},
        {"upper bound above alpha", Bound::UPPER, 20, 19, 40, false, 19},
        {"lower bound at beta", Bound::LOWER, -20, -40, -20, true, -20},
        {"lower bound above beta", Bound::LOWER, -20, -40, -25, true, -25},
        {"lower bound below beta", Bound::LOWER, -20, -40, -19, false, -19},
        {"an empty slot's bound", Bound::UNSET, 0, -5, 5, false, 0},
    };
    for (const auto& c : cases) {
        ClearTT();
        SlotOfHash() = TTEntry{hash, 0, c.bound, c.stored, 0};
        const Probe p = Leaf(c.alpha, c.beta);
        EXPECT_EQ(p.hit, c.hit) << c.name;
        EXPECT_EQ(p.value, c.value) << c.name;
    }
    ClearTT();
    SlotOfHash() = TTEntry{hash ^ 1, 0, Bound::EXACT, 37, 0};
    EXPECT_FALSE(Leaf(-5, 5).hit) << "another key";
}

TEST_F(Table, StatisticsCountEveryLeaf) {
    EXPECT_EQ(Captured(PrintTTStats), "TTablePeeks: 0, TTableHits: 0, TTableMisses: 0\n");
    LoadFenText("r1bqkbnr/1ppp1ppp/p1n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 0 4");
    settings.max_depth = 3;
    Think(THINK_QUIET);
    EXPECT_GT(tt_hits, 0);
    EXPECT_GT(tt_misses, 0);
    EXPECT_EQ(tt_peeks, tt_hits + tt_misses);
    EXPECT_EQ(Captured(PrintTTStats), "TTablePeeks: " + std::to_string(tt_peeks) +
                                          ", TTableHits: " + std::to_string(tt_hits) +
                                          ", TTableMisses: " + std::to_string(tt_misses) + "\n");
    // A new game clears the table but not the counters.
    const std::int64_t peeks = tt_peeks;
    NewGame(1);
    EXPECT_EQ(tt_peeks, peeks);
    ClearTTStats();
    EXPECT_EQ(Captured(PrintTTStats), "TTablePeeks: 0, TTableHits: 0, TTableMisses: 0\n");
}

int Occurrences(const std::string& text, const std::string& word) {
    int n = 0;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
    return n;
}

TEST_F(Table, ClearedTableListsNothing) {
    settings.max_depth = 2;
    Think(THINK_QUIET);  // fills some slots
    ClearTT();
    for (int i = 0; i < tt_size; ++i) ASSERT_EQ(tt_table[i].key, 0u) << i;
    hply = 0;
    const std::string out = Captured(DumpTT);
    // 0 alone on the first line, then three to a line; 19 closes no line.
    const std::string head =
        "hply   0:          0     \n"
        "hply   1:          0     hply   2:          0     hply   3:          0     \n";
    EXPECT_EQ(out.substr(0, head.size()), head);
    EXPECT_EQ(Occurrences(out, "hply "), 20);
    const std::string tail =
        "hply  19:          0     \nTotal entries: 0\tTable size: 166666\tTable memory footprint: 4 MB\n";
    ASSERT_GE(out.size(), tail.size());
    EXPECT_EQ(out.substr(out.size() - tail.size()), tail);
}

TEST_F(Table, ListingCoversFortyPliesAroundTheGame) {
    ClearTT();
    struct Planted {
        int slot;
        std::uint64_t key;
        int hply;
    } planted[] = {
        {5, 123, 35},  {7, 456, 35},  {9, 0, 35},  // an empty slot does not count
        {11, 789, 69}, {13, 790, 70}, {15, 791, 29}, {17, 792, 30},
    };
    for (const auto& p : planted) tt_table[p.slot] = TTEntry{p.key, p.hply, Bound::EXACT, 0, 0};
    hply = 50;
    const std::string out = Captured(DumpTT);
    EXPECT_EQ(Occurrences(out, "hply "), 40);
    EXPECT_EQ(out.find("hply  30:          1     \n"), 0u);
    EXPECT_NE(out.find("hply  34:          0     hply  35:          2     hply  36:          0     \n"),
              std::string::npos);
    EXPECT_NE(out.find("hply  69:          1     \n\nTotal entries: 4\tTable size: 166666\t"), std::string::npos);
    EXPECT_EQ(out.find("hply  29:"), std::string::npos);
    EXPECT_EQ(out.find("hply  70:"), std::string::npos);
    ClearTT();
}

}  // namespace
}  // namespace kh_test
