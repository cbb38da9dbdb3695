// Polyglot books for the tests: made by Debian's polyglot from the project's game collection,
// and decoded here independently of the engine's reader.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "book_test_util.h"

namespace book_test {

inline constexpr const char* POLYGLOT = "/usr/games/polyglot";
inline const std::string WCC_PGN = std::string(KH_SOURCE_DIR) + "/data/book/wcc-1886-1985.pgn";

struct RawEntry {
    std::uint64_t key;
    std::uint16_t move, weight;
    std::uint32_t learn;
};

inline std::uint64_t Be(const std::string& bytes, std::size_t at, int size) {
    std::uint64_t value = 0;
    for (int i = 0; i < size; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

inline std::vector<RawEntry> RawEntries(const std::string& bytes) {
    std::vector<RawEntry> entries;
    for (std::size_t at = 0; at + 16 <= bytes.size(); at += 16)
        entries.push_back(RawEntry{Be(bytes, at, 8), std::uint16_t(Be(bytes, at + 8, 2)),
                                   std::uint16_t(Be(bytes, at + 10, 2)), std::uint32_t(Be(bytes, at + 12, 4))});
    return entries;
}

inline std::string Shell(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Runs polyglot make-book in `dir` and returns the book's path; fails the test when it writes no
// book (polyglot's status is 0 even when it stops at an error).
inline std::string PolyglotMakeBook(const std::filesystem::path& dir, const std::string& pgn, const std::string& name,
                                    const std::string& options = "") {
    const std::string out = (dir / name).string();
    const std::string command = "cd " + Shell(dir.string()) + " && " + POLYGLOT + " make-book -pgn " + Shell(pgn) +
                                " -bin " + Shell(out) + " " + options + " >/dev/null 2>&1";
    std::filesystem::remove(out);
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    EXPECT_TRUE(std::filesystem::exists(out)) << command;
    return out;
}

}  // namespace book_test
