// The book compiler: PGN games in, book records out.
#pragma once

// Replays every game of the PGN file from the initial position and writes one record for
// each of its moves 1 to max_ply + 1. 1 when the whole input was read and written; 0 when a
// file cannot be opened or the book cannot be written. Leaves a new game's initial position.
int MakeBookFromPgn(const char* input_name, const char* output_name, int max_ply);
