// The configured opening book, in whichever format its file is: ours or polyglot's.
#pragma once
#include <cstdint>

extern bool polyglot_book_active;  // written by AllocOpeningBook and SwitchBook: the configured file is a polyglot book

// Tells the formats apart by content (our header) or by the .bin name, then sizes the book and
// prints its size exactly as AllocBook does.
void AllocOpeningBook(const char* name);
// Loads the book AllocOpeningBook sized; 1 when loaded. The messages are LoadBook's.
int LoadOpeningBook(const char* name);
// A move for the current position from whichever book is active, or 0.
std::uint32_t ProbeOpeningBook();
// The same without printing the draw, for drivers whose output is a protocol's alone.
std::uint32_t DrawOpeningBookMove(int& chosen, int& count);
