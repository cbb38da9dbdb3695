// The book file's layout, its size count, allocation and loading with their messages.
#include <cstdio>
#include <filesystem>
#include <string>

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

}  // namespace
}  // namespace book_test
