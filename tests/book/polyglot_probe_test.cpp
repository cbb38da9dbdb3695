// Playing from polyglot books: weighted draws, the heaviest move, moves the generator refuses,
// and telling the two book formats apart.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "board/random.h"
#include "book/opening_book.h"
#include "book/polyglot/polyglot_book.h"
#include "book/polyglot/polyglot_key.h"
#include "polyglot_test_util.h"

namespace book_test {
namespace {

class PolyglotProbe : public BookTest {
protected:
    void TearDown() override {
        polyglot_book.clear();
        polyglot_book_active = false;
        settings.best_book_move = false;
        BookTest::TearDown();
    }
    void Load(const std::string& path) {
        ::testing::internal::CaptureStdout();
        AllocOpeningBook(path.c_str());
        const int loaded = LoadOpeningBook(path.c_str());
        printed_ = ::testing::internal::GetCapturedStdout();
        ASSERT_EQ(loaded, 1) << printed_;
    }
    std::uint32_t Probe() {
        ::testing::internal::CaptureStdout();
        const std::uint32_t move = ProbeOpeningBook();
        ::testing::internal::GetCapturedStdout();
        return move;
    }
    std::string printed_;
};

// The weights of the position's entries, by the code of their move.
std::map<std::uint16_t, int> WeightsOf(const std::vector<RawEntry>& entries, std::uint64_t key) {
    std::map<std::uint16_t, int> weights;
    for (const RawEntry& e : entries)
        if (e.key == key) weights[e.move] += e.weight;
    return weights;
}

TEST_F(PolyglotProbe, DrawsFollowTheWeightsOfAPolyglotBook) {
    const std::string bin = PolyglotMakeBook(dir_, WCC_PGN, "wcc.bin");
    const std::vector<RawEntry> entries = RawEntries(ReadFile(bin));
    Load(bin);
    EXPECT_EQ(printed_, "Openning book memory allocated.\nBook size: " + std::to_string(entries.size()) +
                            "\tBook memory footprint: 0.01 MB\nOpening book " + bin + " loaded!\n");
    // After 1. d4 and 1. e4, and at the start: positions with several weighted answers.
    for (const char* line : {"", "d2d4", "e2e4", "d2d4 g8f6 c2c4"}) {
        SCOPED_TRACE(line);
        NewGame(0);
        Play(line);
        const std::map<std::uint16_t, int> weights = WeightsOf(entries, PolyglotKey());
        ASSERT_GE(weights.size(), 2u);
        int total = 0;
        for (const auto& [code, w] : weights) total += w;
        SeedRand(20261221);
        constexpr int DRAWS = 8000;
        std::map<std::uint16_t, int> seen;
        for (int i = 0; i < DRAWS; ++i) ++seen[PolyglotMove(MoveFromId(Probe()))];
        for (const auto& [code, count] : seen) {
            SCOPED_TRACE(code);
            ASSERT_TRUE(weights.count(code)) << "a move that is no entry of the position";
            const double expected = double(weights.at(code)) / total * DRAWS;
            // Four standard deviations of the binomial count, at least one draw.
            EXPECT_NEAR(count, expected, 4 * std::sqrt(expected) + 1);
        }
        EXPECT_EQ(seen.size(), weights.size());
    }
}

TEST_F(PolyglotProbe, BestMoveOnlyPlaysTheHeaviest) {
    const std::string bin = PolyglotMakeBook(dir_, WCC_PGN, "wcc.bin");
    const std::vector<RawEntry> entries = RawEntries(ReadFile(bin));
    Load(bin);
    settings.best_book_move = true;
    const std::map<std::uint16_t, int> weights = WeightsOf(entries, PolyglotKey());
    std::uint16_t best = 0;
    for (const auto& [code, w] : weights)
        if (!best || w > weights.at(best)) best = code;
    for (int i = 0; i < 50; ++i) EXPECT_EQ(PolyglotMove(MoveFromId(Probe())), best);
}

std::string EntryBytes(std::uint64_t key, std::uint16_t move, std::uint16_t weight) {
    std::string bytes;
    for (int i = 7; i >= 0; --i) bytes += char(key >> (8 * i));
    bytes += char(move >> 8);
    bytes += char(move);
    bytes += char(weight >> 8);
    bytes += char(weight);
    bytes += std::string(4, '\0');
    return bytes;
}

// A zero weight means "never", a code the generator does not produce (e2e5, a pinned piece's
// move) is never handed to the board, and a file out of order is sorted when loaded.
TEST_F(PolyglotProbe, OnlyWeightedLegalGeneratedMovesArePlayed) {
    const std::uint64_t start = 0x463b96181691fc9cULL;
    const std::uint16_t e2e4 = 12 << 6 | 28, e2e5 = 12 << 6 | 36, d2d4 = 11 << 6 | 27;
    const std::string bytes = EntryBytes(start + 1, d2d4, 9) + EntryBytes(start, e2e5, 500) +
                              EntryBytes(start, d2d4, 0) + EntryBytes(start, e2e4, 1) + EntryBytes(start - 1, d2d4, 9);
    WriteFile(PathOf("hand.bin"), bytes);
    Load(PathOf("hand.bin"));
    for (int i = 0; i < 50; ++i) EXPECT_EQ(PolyglotMove(MoveFromId(Probe())), e2e4);

    WriteFile(PathOf("none.bin"), EntryBytes(start, e2e5, 500) + EntryBytes(start, d2d4, 0));
    Load(PathOf("none.bin"));
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(ProbeOpeningBook(), 0u);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "") << "no candidate, no draw line";
}

// Entries of one key are drawn in the order the file gives them, so a book out of order must
// load in the order a stable sort of the whole file gives, however little or much of it is out
// of order: a real book as written, with entries added at its end (some of keys it already
// has, which must stay behind the earlier ones), reversed, and with every other entry moved to
// the back.
TEST_F(PolyglotProbe, ABookOutOfOrderLoadsAsAStableSortOfItsEntries) {
    const std::string sorted = ReadFile(PolyglotMakeBook(dir_, WCC_PGN, "wcc.bin"));
    const std::size_t n = sorted.size() / 16;
    ASSERT_GT(n, 100u);
    const auto entry = [&](std::size_t i) { return sorted.substr(16 * i, 16); };
    std::string added = sorted, reversed, split, back;
    for (std::size_t i = 0; i < 40; ++i) {
        std::string again = entry(i * 7);
        again[11] = char(again[11] ^ 1);  // another weight, so the two are told apart
        added += again;
    }
    for (std::size_t i = n; i-- > 0;) reversed += entry(i);
    for (std::size_t i = 0; i < n; ++i) (i % 2 ? back : split) += entry(i);
    split += back;
    const std::pair<const char*, std::string> books[] = {
        {"as written", sorted}, {"entries added", added}, {"reversed", reversed}, {"halves", split}};
    for (const auto& [what, bytes] : books) {
        SCOPED_TRACE(what);
        std::vector<RawEntry> expected = RawEntries(bytes);
        std::stable_sort(expected.begin(), expected.end(),
                         [](const RawEntry& a, const RawEntry& b) { return a.key < b.key; });
        WriteFile(PathOf("edited.bin"), bytes);
        Load(PathOf("edited.bin"));
        ASSERT_EQ(polyglot_book.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const PolyglotEntry& e = polyglot_book[i];
            const RawEntry& x = expected[i];
            ASSERT_TRUE(e.key == x.key && e.move == x.move && e.weight == x.weight && e.learn == x.learn)
                << "entry " << i << " of " << expected.size();
        }
    }
}

TEST_F(PolyglotProbe, FormatsAreToldApartByContent) {
    const std::string polyglot = ReadFile(PolyglotMakeBook(dir_, WCC_PGN, "wcc.bin"));
    struct Case {
        const char* name;
        std::string bytes;
        bool polyglot;
    };
    const Case cases[] = {
        {"ours.bin", Header() + std::string(16, '\0'), false},  // our header wins over the name
        {"ours.khv", Header(), false},
        {"theirs.bin", polyglot, true},
        {"theirs.book", polyglot, true},           // sorted whole entries
        {"odd.khv", std::string(40, 'x'), false},  // neither: ours, with its messages
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(PathOf(c.name), c.bytes);
        EXPECT_EQ(IsPolyglotBookFile(PathOf(c.name).c_str()), c.polyglot);
    }
    EXPECT_FALSE(IsPolyglotBookFile(PathOf("missing.bin").c_str()));
}

}  // namespace
}  // namespace book_test
