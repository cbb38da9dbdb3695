// The book file's layout, its size count, allocation and loading with their messages, and
// switching books while the engine runs.
#include <cstdio>
#include <filesystem>
#include <string>

#include "book/opening_book.h"
#include "book/polyglot/polyglot_book.h"
#include "book/switch.h"
#include "book_test_util.h"

namespace book_test {
namespace {

using BookFile = BookTest;

std::string Record(std::uint64_t key, std::uint32_t move) {
    std::string bytes;
    for (int i = 0; i < 8; ++i) bytes += static_cast<char>(key >> (8 * i));
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>(move >> (8 * i));
    return bytes + std::string(4, '\0');
}

TEST_F(BookFile, EntryIsWrittenLittleEndianFieldByField) {
    const std::string path = PathOf("entry.bin");
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(f);
    EXPECT_TRUE(WriteBookHeader(f));
    EXPECT_TRUE(WriteBookEntry(f, BookEntry{0x0102030405060708ull, 0x11223344u, 0xA0B0C0D0u}));
    std::fclose(f);
    const std::string want =
        Header() + std::string("\x08\x07\x06\x05\x04\x03\x02\x01\x44\x33\x22\x11\xD0\xC0\xB0\xA0", 16);
    EXPECT_EQ(ReadFile(path), want);

    f = std::fopen(path.c_str(), "rb");
    ASSERT_TRUE(f);
    std::fseek(f, BOOK_HEADER_SIZE, SEEK_SET);
    BookEntry back{};
    EXPECT_TRUE(ReadBookEntry(f, back));
    EXPECT_EQ(back.key, 0x0102030405060708ull);
    EXPECT_EQ(back.move, 0x11223344u);
    EXPECT_EQ(back.reserved, 0xA0B0C0D0u);
    EXPECT_FALSE(ReadBookEntry(f, back));
    std::fclose(f);
}

TEST_F(BookFile, EntriesFollowFromTheFileLength) {
    struct Case {
        int length;
        int entries;
    };
    const Case cases[] = {
        {0, -1}, {15, -1}, {16, 0}, {22, 0}, {23, 0},  // header only, or less
        {71, 3}, {72, 3},  {79, 3},                    // 3 records, up to 8 extra bytes
        {80, 4}, {86, 4},  {87, 4},                    // 9 to 15 extra count one more slot
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        const std::string path = PathOf("len.khv");
        WriteFile(path, std::string(static_cast<std::size_t>(c.length), 'x'));
        EXPECT_EQ(BookFileEntries(path.c_str()), c.entries);
    }
    EXPECT_EQ(BookFileEntries(PathOf("missing.khv").c_str()), 1);
    EXPECT_EQ(BookFileEntries(""), 1);
}

TEST_F(BookFile, AllocationReportsSizeAndFootprint) {
    struct Case {
        int records;  // -1: no file at all
        const char* printed;
    };
    const Case cases[] = {
        {-1, "Openning book memory allocated.\nBook size: 1\tBook memory footprint: 0.00 MB\n"},
        {0, "Openning book memory allocated.\nBook size: 0\tBook memory footprint: 0.00 MB\n"},
        {100000, "Openning book memory allocated.\nBook size: 100000\tBook memory footprint: 1.60 MB\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.records);
        const std::string path = PathOf("alloc.khv");
        std::filesystem::remove(path);
        if (c.records >= 0) WriteFile(path, Header() + std::string(16 * static_cast<std::size_t>(c.records), '\1'));
        ::testing::internal::CaptureStdout();
        AllocBook(path.c_str());
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.printed);
        EXPECT_EQ(book_size, c.records < 0 ? 1 : c.records);
        // Unloaded slots are zero: their key ends every probe.
        for (int i = 0; i < book_size; ++i) ASSERT_EQ(book[i].key, 0u);
        ::testing::internal::CaptureStdout();
        FreeBook();
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Book memory freed.\n");
        EXPECT_EQ(book, nullptr);
    }
}

TEST_F(BookFile, ShortFileEndsTheProgram) {
    const std::string path = PathOf("short.khv");
    WriteFile(path, "[Book IO");
    EXPECT_EXIT(AllocBook(path.c_str()), ::testing::ExitedWithCode(1), "");
}

TEST_F(BookFile, FileTooLargeToCountIsAnAllocationFailure) {
    const std::string path = PathOf("huge.khv");
    WriteFile(path, Header());
    std::error_code error;
    std::filesystem::resize_file(path, std::uintmax_t{1} << 36, error);  // sparse, 64 GiB
    if (error) GTEST_SKIP() << "cannot make a sparse file here: " << error.message();
    EXPECT_EQ(BookFileEntries(path.c_str()), -1);
    EXPECT_EXIT(AllocBook(path.c_str()), ::testing::ExitedWithCode(1), "");
}

TEST_F(BookFile, LoadingFollowsTheHeaderAndTheLength) {
    const std::string three = Record(0x1111, 0x18001C0C) + Record(0x2222, 2) + Record(0x3333, 3);
    const std::string loaded = "Opening book %s loaded!\n";
    const std::string wrong =
        "Cannot read book file %s. The format is not supported by this version of Kestrelhaven.\n"
        "Please provide a book with IO version: 3.00\n\n";
    struct Case {
        const char* name;
        std::string contents;
        int result;
        std::string printed;
        int size;
        int keys;  // slots that hold a record
    };
    const Case cases[] = {
        {"well formed", Header() + three, 1, loaded, 3, 3},
        {"8 extra bytes", Header() + three + "12345678", 1, loaded, 3, 3},
        {"9 extra bytes", Header() + three + "123456789", 1, loaded, 4, 3},
        {"header only", Header(), 1, loaded, 0, 0},
        {"other title", std::string(18, '#') + "3.00]" + three, 1, loaded, 3, 3},
        {"other version", "[Book IO Version: 3.01]" + three, 0, wrong, 3, 0},
        {"short header", "[Book IO Version: 3.0", 0, "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = PathOf("load.khv");
        WriteFile(path, c.contents);
        ::testing::internal::CaptureStdout();
        AllocBook(path.c_str());
        ::testing::internal::GetCapturedStdout();
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(LoadBook(path.c_str()), c.result);
        std::string printed = c.printed;
        if (const auto at = printed.find("%s"); at != std::string::npos) printed.replace(at, 2, path);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), printed);
        ASSERT_EQ(book_size, c.size);
        int keys = 0;
        for (int i = 0; i < book_size; ++i) keys += book[i].key != 0;
        EXPECT_EQ(keys, c.keys);
        if (c.keys) {
            EXPECT_EQ(book[0].key, 0x1111u);
            EXPECT_EQ(book[0].move, 0x18001C0Cu);
            EXPECT_EQ(book[2].key, 0x3333u);
        }
        ::testing::internal::CaptureStdout();
        FreeBook();
        ::testing::internal::GetCapturedStdout();
    }
}

TEST_F(BookFile, MissingFileLoadsNothing) {
    const std::string path = PathOf("none.khv");
    ::testing::internal::CaptureStdout();
    AllocBook(path.c_str());
    ::testing::internal::GetCapturedStdout();
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(LoadBook(path.c_str()), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Book file " + path + " not found.\n");
    ASSERT_EQ(book_size, 1);
    EXPECT_EQ(book[0].key, 0u);
    ::testing::internal::CaptureStdout();
    FreeBook();
    ::testing::internal::GetCapturedStdout();
}

// SwitchBook reads a file as start-up does (the same loader of each format), says why it
// refuses one, and then keeps the book in use.
TEST_F(BookFile, SwitchingReadsWhatStartUpReadsAndKeepsTheBookOnFailure) {
    const std::string three = Record(0x3333, 3) + Record(0x1111, 0x18001C0C) + Record(0x2222, 2);
    std::string polyglot;  // big-endian keys 3, 1, 2: out of order, as a hand-edited book may be
    for (const std::uint64_t key : {3, 1, 2})
        for (int i = 7; i >= 0; --i) polyglot += static_cast<char>(key >> (8 * i));
    for (std::size_t at = 8; at < 48; at += 16) polyglot.insert(at, "\x01\x02\x00\x01\0\0\0\0", 8);
    struct Case {
        const char* name;
        const char* file;
        std::string contents;  // no file when empty
        std::string why;       // "" when the book is taken; `path` stands for the file's path
        int size;              // the book's records when taken
    };
    const Case cases[] = {
        {"well formed", "switch.khv", Header() + three, "", 3},
        {"9 extra bytes", "switch.khv", Header() + three + "123456789", "", 4},
        {"header only", "switch.khv", Header(), "", 0},
        {"other title", "switch.khv", std::string(18, '#') + "3.00]" + three, "", 3},
        {"other version", "switch.khv", "[Book IO Version: 3.01]" + three,
         "path is neither a polyglot book nor a book of IO version 3.00", 0},
        {"short header", "switch.khv", "[Book IO Version: 3.0", "path is not a book file", 0},
        {"shorter than a record", "switch.khv", "[Book IO", "path is not a book file", 0},
        {"missing", "missing.khv", "", "cannot open path", 0},
        {"polyglot", "switch.bin", polyglot, "", 0},
    };
    const std::string kept = PathOf("kept.khv");
    WriteFile(kept, Header() + Record(0x7777, 7));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        ASSERT_TRUE(SwitchBook(kept, why)) << why;
        const std::string path = PathOf(c.file);
        std::filesystem::remove(path);
        if (!c.contents.empty()) WriteFile(path, c.contents);
        std::string want = c.why;
        if (const auto at = want.find("path"); at != std::string::npos) want.replace(at, 4, path);
        EXPECT_EQ(SwitchBook(path, why), want.empty());
        if (!want.empty()) {
            EXPECT_EQ(why, want);
            EXPECT_FALSE(polyglot_book_active);
            ASSERT_EQ(book_size, 1);
            EXPECT_EQ(book[0].key, 0x7777u);
        } else if (polyglot_book_active) {
            ASSERT_EQ(polyglot_book.size(), 3u);
            for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(polyglot_book[i].key, i + 1);
            EXPECT_EQ(book_size, 0);
        } else {
            ASSERT_EQ(book_size, c.size);
            int keys = 0;
            for (int i = 0; i < book_size; ++i) keys += book[i].key != 0;
            EXPECT_EQ(keys, c.size ? 3 : 0);
            if (c.size) {
                EXPECT_EQ(book[1].move, 0x18001C0Cu);
            }
        }
    }
    std::string why;
    EXPECT_TRUE(SwitchBook("", why));
    EXPECT_EQ(book_size, 0);
}

}  // namespace
}  // namespace book_test
