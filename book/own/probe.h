// Choosing a book move for the current position.
#pragma once
#include <cstdint>

// Indexes `book` for the probes; whoever fills or replaces it calls this afterwards. A book
// changed without it is still probed right, by a scan.
void IndexBook();
// A stored move for the current position, drawn with the weight of how often it was stored,
// or 0 when the book has none. Prints the draw when there are candidates. The move is not
// checked: callers test it with IsLegalMove.
std::uint32_t ProbeBook();
// The same draw without a word: `count` candidates, of which number `chosen` (from 1) is
// returned; both 0 when the book has none.
std::uint32_t DrawBookMove(int& chosen, int& count);
// 1 when the packed move is legal here. The position is the same afterwards.
int IsLegalMove(std::uint32_t id);
