// The shape every command loop shares: a table of rows {word, how the word read is compared
// with it, what runs}, tested in order, the first match deciding. Each driver (console, xboard
// protocol, ...) keeps its own table with its own handler type.
#pragma once
#include <cstring>

enum Match { MATCH_EXACT, MATCH_PREFIX4, MATCH_HAS_AT };

template <class Handler>
struct Command {
    const char* word;
    Match match;
    Handler run;
};

inline bool Matches(const char* pattern, Match match, const char* word) {
    switch (match) {
        case MATCH_PREFIX4: return std::strncmp(word, pattern, 4) == 0;
        case MATCH_HAS_AT: return std::strchr(word, '@') != nullptr;
        default: return std::strcmp(word, pattern) == 0;
    }
}

// The first row that matches the word, or nullptr when none does.
template <class Table>
auto FindCommand(const Table& table, const char* word) -> decltype(&table[0]) {
    for (const auto& row : table)
        if (Matches(row.word, row.match, word)) return &row;
    return nullptr;
}
