// Playing from a polyglot book: the whole file in memory, probed by binary search.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "book/polyglot/polyglot_entry.h"
#include "settings/settings.h"

extern std::vector<PolyglotEntry> polyglot_book;  // written by LoadPolyglotBook and SwitchBook, sorted by key

// True when the file is a polyglot book: not our own header, and either named *.bin or a
// whole number of entries whose keys rise.
bool IsPolyglotBookFile(const char* name);
// The one reader of polyglot books, start-up's and SwitchBook's: every entry of `f`
// (ReadPolyglotEntries, whose failures and messages are its own), then whatever was read put in
// key order for the binary search, as a stable sort leaves it.
bool ReadPolyglotBook(std::FILE* f, const char* name, std::vector<PolyglotEntry>& entries, std::string* why = nullptr);
// Prints the size lines the engine prints for its own book.
void AllocPolyglotBook(const char* name);
// 1 when the file was read; prints the same messages as LoadBook.
int LoadPolyglotBook(const char* name);
// A book move for the current position, or 0. Only entries with a weight whose move the
// generator produces here and which is legal are candidates; one is drawn with probability
// weight / total weight (or the heaviest, with book_best_move_only), and the draw is printed.
std::uint32_t ProbePolyglotBook();
// The same draw without a word: `count` candidates, of which number `chosen` (from 1) is
// returned; both 0 when the book has none.
std::uint32_t DrawPolyglotMove(int& chosen, int& count);
