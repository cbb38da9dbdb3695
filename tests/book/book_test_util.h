// Shared set-up for the opening-book tests: the engine fixture with a scratch folder, book files
// as bytes.
#pragma once
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/notation.h"
#include "board/offsets.h"
#include "board/zobrist.h"
#include "book/own/book.h"
#include "book/own/fileio.h"
#include "tests/support/engine_fixture.h"

namespace book_test {

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::filesystem::path& path, const std::string& contents) {
    std::ofstream out(path, std::ios::binary);
    out << contents;
}

inline std::uint64_t Le(const std::string& bytes, std::size_t at, int size) {
    std::uint64_t value = 0;
    for (int i = size - 1; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// The records of a book file, decoded independently of the engine's reader.
inline std::vector<BookEntry> Records(const std::string& bytes) {
    std::vector<BookEntry> records;
    for (std::size_t at = BOOK_HEADER_SIZE; at + BOOK_ENTRY_SIZE <= bytes.size(); at += BOOK_ENTRY_SIZE)
        records.push_back(BookEntry{Le(bytes, at, 8), static_cast<std::uint32_t>(Le(bytes, at + 8, 4)),
                                    static_cast<std::uint32_t>(Le(bytes, at + 12, 4))});
    return records;
}

inline std::string Header() { return "[Book IO Version: 3.00]"; }

// Plays coordinate moves from the current position; fails the test on a move that is not legal.
inline void Play(const std::string& moves) {
    std::istringstream words(moves);
    std::string word;
    while (words >> word) {
        const std::uint32_t id = ParseMove(word.c_str());
        ASSERT_NE(id, 0u) << word;
        MakeMove(MoveFromId(id));
        ply = 0;
    }
}

// The records a compiler must write for these games: coordinate moves, games split by '|'.
inline std::vector<BookEntry> Expected(const std::string& games) {
    std::vector<BookEntry> records;
    std::istringstream in(games);
    std::string game;
    while (std::getline(in, game, '|')) {
        NewGame(0);
        std::istringstream words(game);
        std::string word;
        while (words >> word) {
            const std::uint32_t id = ParseMove(word.c_str());
            EXPECT_NE(id, 0u) << word;
            records.push_back(BookEntry{hash, id, 0});
            MakeMove(MoveFromId(id));
            ply = 0;
        }
    }
    NewGame(0);
    return records;
}

inline void ExpectSameRecords(const std::vector<BookEntry>& got, const std::vector<BookEntry>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE("record " + std::to_string(i));
        EXPECT_EQ(got[i].key, want[i].key);
        EXPECT_EQ(got[i].move, want[i].move) << MoveToText(got[i].move) << " vs " << MoveToText(want[i].move);
        EXPECT_EQ(got[i].reserved, 0u);
    }
}

struct Compiled {
    int result;
    std::string printed;
    std::string bytes;
};

class BookTest : public kh_test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        static std::atomic<int> serial{0};
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        dir_ = std::filesystem::temp_directory_path() /
               ("kh-book-" + std::string(info->name()) + "-" + std::to_string(stamp) + "-" + std::to_string(serial++));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
        EngineTest::TearDown();
    }

    std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }

    // The book tests play moves written as one text; the fixture's own Play takes a list.
    static void Play(const std::string& moves) { book_test::Play(moves); }

    Compiled CompileFile(const std::string& input, int max_ply, const std::string& output_name = "out.khv") {
        const std::string out = PathOf(output_name);
        ::testing::internal::CaptureStdout();
        const int result = MakeBookFromPgn(input.c_str(), out.c_str(), max_ply);
        return Compiled{result, ::testing::internal::GetCapturedStdout(), ReadFile(out)};
    }

    Compiled Compile(const std::string& pgn, int max_ply) {
        WriteFile(PathOf("in.pgn"), pgn);
        return CompileFile(PathOf("in.pgn"), max_ply);
    }

    std::filesystem::path dir_;
};

}  // namespace book_test
