// The benchmark position and piece drops.
#pragma once

void LoadBenchmark();
// A word such as P@d4 (white pawn) or n@f6 (black knight). Prints "Invalid syntax" for a word
// that names no piece or no square.
void DropPiece(char* text);
