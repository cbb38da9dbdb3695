// Positions from FEN text and FEN files.
#pragma once

// Sets up the position the text describes. Missing fields mean White to move, no castling,
// no en passant, a fifty-move count of 0 and move 1.
void LoadFenText(const char* text);
// Reads the first 256 bytes of the file. 0 when it cannot be opened (the board is then empty).
int LoadFen(const char* name);
