// Books made to break the engine: weights whose total passes 32 bits, through the real binary and
// in the draw itself.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <regex>
#include <string>

#include "board/random.h"
#include "book/polyglot/polyglot_book.h"
#include "polyglot_test_util.h"
#include "tests/support/engine_run.h"

namespace {

constexpr std::uint64_t START_KEY = 0x463b96181691fc9cull;  // the start position's polyglot key
constexpr std::uint16_t E2E4 = 12 << 6 | 28, D2D4 = 11 << 6 | 27;

void PutEntry(std::ofstream& out, std::uint64_t key, std::uint16_t move, std::uint16_t weight) {
    unsigned char bytes[16] = {};
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(key >> (56 - 8 * i));
    bytes[8] = static_cast<unsigned char>(move >> 8), bytes[9] = static_cast<unsigned char>(move);
    bytes[10] = static_cast<unsigned char>(weight >> 8), bytes[11] = static_cast<unsigned char>(weight);
    out.write(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

// 65,537 entries of weight 65535 and one of weight 1 for 1. e4: their total is exactly 2^32,
// which a 32-bit sum wraps to 0 before the draw divides by it.
void WriteWrappingBook(const std::filesystem::path& path) {
    std::ofstream out(path, std::ios::binary);
    for (int i = 0; i < 65537; ++i) PutEntry(out, START_KEY, E2E4, 65535);
    PutEntry(out, START_KEY, E2E4, 1);
}

TEST(CraftedBook, WeightsSummingTo2To32AreDrawnFrom) {
    const auto dir = kh_test::ScratchDir("crafted-book");
    WriteWrappingBook(dir / "wrap.bin");
    const kh_test::EngineRun uci =
        kh_test::RunEngineIn(dir,
                             "uci\nsetoption name OwnBook value true\nsetoption name BookFile value wrap.bin\n"
                             "position startpos\ngo movetime 100\n"
                             "isready\nquit\n");
    EXPECT_EQ(uci.status, 0) << uci.err;
    EXPECT_TRUE(std::regex_search(uci.out, std::regex("info string book move e2e4, [0-9]+ of 65538\nbestmove e2e4\n")))
        << uci.out;

    std::ofstream(dir / "kestrelhaven_5_00.ini") << "#OPENING_BOOK_FILENAME wrap.bin\n";
    const kh_test::EngineRun xboard = kh_test::RunEngineIn(dir, "xboard\nprotover 2\nnew\ngo\nquit\n");
    EXPECT_EQ(xboard.status, 0) << xboard.err;
    EXPECT_NE(xboard.out.find("\nmove e2e4\n"), std::string::npos) << xboard.out;
    std::filesystem::remove_all(dir);
}

// Two moves of equal weight, each repeated to nearly 2^32 in total: the draw stays even between them
// (a total wrapped to 32 bits, or a 30-bit draw, picks the first nearly always).
class CraftedBookDraw : public book_test::BookTest {
protected:
    void TearDown() override {
        polyglot_book.clear();
        BookTest::TearDown();
    }
};

TEST_F(CraftedBookDraw, HugeEqualWeightsDrawEvenly) {
    {
        std::ofstream out(PathOf("huge.bin"), std::ios::binary);
        for (std::uint16_t move : {D2D4, E2E4})
            for (int i = 0; i < 65537; ++i) PutEntry(out, START_KEY, move, 65535);
    }
    ::testing::internal::CaptureStdout();
    ASSERT_EQ(LoadPolyglotBook(PathOf("huge.bin").c_str()), 1);
    ::testing::internal::GetCapturedStdout();
    SeedRand(1);  // a fixed sequence: the count below is the same every run
    int first = 0;
    for (int i = 0; i < 60; ++i) {
        int chosen = 0, count = 0;
        ASSERT_NE(DrawPolyglotMove(chosen, count), 0u);
        ASSERT_EQ(count, 2 * 65537);
        first += chosen <= 65537;
    }
    EXPECT_GT(first, 15);
    EXPECT_LT(first, 45);
}

}  // namespace
