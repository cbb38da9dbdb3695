// Weighted book moves, the zero-key stop, and the legality test that guards against a bad book.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "board/random.h"
#include "book/own/probe.h"
#include "book_test_util.h"

namespace book_test {
namespace {

// Puts small hand-made books into the engine's globals and checks what a probe draws from them.
// Use points the book at a test's vector and indexes it, then ProbeOnce runs one probe and turns
// the printed line into a Draw to compare with the slots. The generator and the position are
// engine state too, so the tests seed right before drawing and take the position's key from hash.
// The legality cases use no book: they play up to a position, question one move id and compare the
// position with a snapshot.
constexpr std::uint32_t E2E4 = 0x18001C0C;
// The low byte is the origin and the next one the target, counted from a1 = 0 along the ranks:
// 0x0B = 11 is d2, 0x1B = 27 is d4. The top byte holds the move's flags.
constexpr std::uint32_t D2D4 = 0x18001B0B;
constexpr std::uint32_t G1F3 = 0x00001506;
constexpr std::uint32_t B1C3 = 0x00001201;

class Probe : public BookTest {
protected:
    // Only a pointer into the vector is kept, so the vector must outlive the probes and must not
    // grow after this call. The index is built last because it describes the book and size just
    // set.
    void Use(std::vector<BookEntry>& slots) {
        book = slots.data();
        book_size = static_cast<int>(slots.size());
        IndexBook();
    }
    void TearDown() override {
        book = nullptr;  // the slots belong to the test
        book_size = 0;
        BookTest::TearDown();
    }
};

// shown is the printed number of the choice, counted from 1; both numbers stay 0 when the probe
// prints nothing.
struct Draw {
    std::uint32_t move;
    int shown, count;
};

Draw ProbeOnce() {
    ::testing::internal::CaptureStdout();
    const std::uint32_t move = ProbeBook();
    const std::string line = ::testing::internal::GetCapturedStdout();
    Draw d{move, 0, 0};
    if (!line.empty()) {
        EXPECT_EQ(std::sscanf(line.c_str(), "Choosing move %d from %d possible moves in book.\n", &d.shown, &d.count),
                  2)
            << line;
    }
    return d;
}

TEST_F(Probe, MovesAreDrawnWithTheirFrequency) {
    const std::uint64_t start = hash;
    std::vector<BookEntry> slots = {{start, E2E4, 0}, {start, E2E4, 0}, {start, E2E4, 0}, {start, D2D4, 0}};
    Use(slots);
    // The draw is the engine's own generator, so a reseed replays it.
    SeedRand(4242);
    // The expected choices are drawn first, then the same seed is set again. This holds only while
    // a probe takes exactly one number from the generator and reduces it by the candidate count: r
    // = 3 must show 4 and play slot 3, d2d4.
    std::vector<int> draws(4000);
    for (int& r : draws) r = Rand() % 4;
    SeedRand(4242);
    std::map<std::uint32_t, int> seen;
    for (int r : draws) {
        const Draw d = ProbeOnce();
        ASSERT_EQ(d.count, 4);
        ASSERT_EQ(d.shown, r + 1);
        ASSERT_EQ(d.move, slots[static_cast<std::size_t>(r)].move);
        ++seen[d.move];
    }
    // Three of four slots hold e2e4, so 4000 draws expect 3000; the standard deviation is about
    // 27, well inside 150.
    EXPECT_NEAR(seen[E2E4], 3000, 150);
    EXPECT_NEAR(seen[D2D4], 1000, 150);
    EXPECT_EQ(hash, start);
}

// The index built at load draws what a scan of the book draws: the same count, the same choice
// and the same move for every seed, over records of several keys in no order, a zero key among
// them and records behind it.
TEST_F(Probe, TheIndexDrawsAsAScanDoes) {
    const std::uint64_t k = hash;
    const std::uint32_t moves[] = {E2E4, D2D4, G1F3, B1C3};
    std::vector<BookEntry> slots;
    SeedRand(99);
    // The XOR with 0 to 4 spreads the records over five keys, so about a fifth belong to the
    // position. Slot 2400 gets the zero key, and the 599 records behind it must not be drawn.
    for (int i = 0; i < 3000; ++i)
        slots.push_back(BookEntry{i == 2400 ? 0 : k ^ std::uint64_t(Rand() % 5), moves[Rand() % 4], 0});
    std::vector<BookEntry> unindexed = slots;
    for (std::uint32_t seed = 1; seed <= 300; ++seed) {
        // The index is set up anew in each round, because the scan below leaves book pointing at
        // the copy.
        Use(slots);
        SeedRand(seed);
        const Draw indexed = ProbeOnce();
        book = unindexed.data();  // changed behind the index's back: probed by a scan
        SeedRand(seed);
        const Draw scanned = ProbeOnce();
        // Without this check two empty probes would agree and prove nothing.
        ASSERT_GT(indexed.count, 0);
        ASSERT_EQ(indexed.count, scanned.count);
        ASSERT_EQ(indexed.shown, scanned.shown);
        ASSERT_EQ(indexed.move, scanned.move);
    }
}

TEST_F(Probe, ZeroKeyEndsTheCandidates) {
    const std::uint64_t k = hash;
    // Slots 0, 2 and 3 are the candidates: slot 1 has another key and b1c3 lies behind the zero
    // key. Two of the three are e2e4, hence 2000 of 3000 draws.
    std::vector<BookEntry> slots = {{k, E2E4, 0}, {k ^ 1, D2D4, 0}, {k, G1F3, 0},
                                    {k, E2E4, 0}, {0, 0, 0},        {k, B1C3, 0}};
    Use(slots);
    SeedRand(7);
    std::map<std::uint32_t, int> seen;
    for (int i = 0; i < 3000; ++i) {
        const Draw d = ProbeOnce();
        ASSERT_EQ(d.count, 3);
        ++seen[d.move];
    }
    EXPECT_EQ(seen[B1C3], 0);
    EXPECT_EQ(seen[D2D4], 0);
    EXPECT_NEAR(seen[E2E4], 2000, 150);
    EXPECT_NEAR(seen[G1F3], 1000, 150);
}

TEST_F(Probe, NothingStoredGivesNoMoveAndNoLine) {
    const std::uint64_t k = hash;
    std::vector<BookEntry> other = {{k ^ 0xFF, E2E4, 0}, {k ^ 0xF0, D2D4, 0}};
    std::vector<BookEntry> unloaded(3, BookEntry{0, 0, 0});
    std::vector<BookEntry> after_zero = {{0, 0, 0}, {k, E2E4, 0}};
    // No key matches, all keys are zero, or the matching record comes after a zero key.
    for (auto* slots : {&other, &unloaded, &after_zero}) {
        Use(*slots);
        const Draw d = ProbeOnce();
        EXPECT_EQ(d.move, 0u);
        EXPECT_EQ(d.count, 0);
    }
    book_size = 0;
    EXPECT_EQ(ProbeOnce().move, 0u);
}

// Restores nothing itself: each case checks that the legality test left the position alone.
struct Snapshot {
    std::array<Square, 64> squares;
    int side_, castle_, ep_, fifty_, ply_, hply_;
    std::uint64_t hash_;
};

// The values follow the order of Snapshot's fields, and the board is copied, so later changes to
// the global do not reach it.
Snapshot Take() { return Snapshot{board, side, castle, ep, fifty, ply, hply, hash}; }

void ExpectUnchanged(const Snapshot& s) {
    for (int sq = 0; sq < 64; ++sq) {
        EXPECT_EQ(board[sq].piece, s.squares[sq].piece) << sq;
        EXPECT_EQ(board[sq].color, s.squares[sq].color) << sq;
    }
    EXPECT_EQ(side, s.side_);
    EXPECT_EQ(castle, s.castle_);
    EXPECT_EQ(ep, s.ep_);
    EXPECT_EQ(fifty, s.fifty_);
    EXPECT_EQ(ply, s.ply_);
    EXPECT_EQ(hply, s.hply_);
    EXPECT_EQ(hash, s.hash_);
    // Recomputing the key also shows that the stored one still fits the board.
    EXPECT_EQ(hash, ComputeHash());
}

std::uint32_t Id(int from, int to, int promote, int bits) {
    return MoveId(Move{std::uint8_t(from), std::uint8_t(to), std::uint8_t(promote), std::uint8_t(bits)});
}

TEST_F(Probe, LegalityIsDecidedOnGeneratedMovesOnly) {
    struct Case {
        const char* name;
        const char* moves;  // played from the initial position first
        std::uint32_t id;
        int legal;
    };
    // Squares are numbers here: 12 is e2, 28 is e4. The flags must match the generated move as
    // well as the squares do: e2e4 needs 0x18, and 0x10 alone is refused; a promotion needs 0x20
    // set, so 0x31 passes and 0x11 does not. In the pin case the pawn on c3 (18) shields the king
    // on e1 from the bishop on b4, so c3c4 is illegal.
    const Case cases[] = {
        {"e2e4", "", E2E4, 1},
        {"knight move", "", G1F3, 1},
        {"no move", "", 0, 0},
        {"pawn three squares", "", Id(12, 36, 0, 0x10), 0},
        {"e2e4 without its double-step flag", "", Id(12, 28, 0, 0x10), 0},
        {"rook through its own pawn", "", Id(0, 56, 0, 0x01), 0},
        {"opponent's pawn", "", Id(52, 36, 0, 0x18), 0},
        {"from an empty square", "", Id(28, 36, 0, 0x10), 0},
        {"castling through pieces", "", Id(4, 6, 0, 0x02), 0},
        {"off-board squares", "", Id(200, 201, 0, 0), 0},
        {"pinned pawn leaves the pin", "d2d4 e7e6 c2c3 f8b4", Id(18, 26, 0, 0x10), 0},
        {"pawn blocks the check", "d2d4 e7e6 e2e4 f8b4", Id(10, 18, 0, 0x10), 1},
        {"castling when allowed", "e2e4 e7e5 g1f3 b8c6 f1c4 g8f6", Id(4, 6, 0, 0x02), 1},
        {"en passant", "e2e4 a7a6 e4e5 d7d5", Id(36, 43, 0, 0x15), 1},
        {"promotion to a queen", "b2b4 a7a5 b4a5 b7b6 a5b6 h7h6 b6b7 h6h5", Id(49, 56, QUEEN, 0x31), 1},
        {"promotion with an unknown piece", "b2b4 a7a5 b4a5 b7b6 a5b6 h7h6 b6b7 h6h5", Id(49, 56, KING, 0x31), 0},
        {"promotion without its flag", "b2b4 a7a5 b4a5 b7b6 a5b6 h7h6 b6b7 h6h5", Id(49, 58, 0, 0x11), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewGame(0);
        Play(c.moves);
        // Taken after the moves are played, so that only changes made by IsLegalMove count.
        const Snapshot before = Take();
        EXPECT_EQ(IsLegalMove(c.id), c.legal);
        ExpectUnchanged(before);
    }
}

}  // namespace
}  // namespace book_test
