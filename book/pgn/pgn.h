// Decoding SAN moves for the side to move; the games themselves are split by pgn_lexer.
#pragma once

// Coordinate text (e2e4, e7e8q, zero-filled) for a SAN token and the side to move. May shorten
// the token. On failure prints why and leaves `out` without squares, so ParseMove finds nothing.
void DecodeSan(char* token, char out[8]);
// 1 when the piece on `from` attacks `to`; a pawn attacks diagonally forward only.
int PieceAttacks(int from, int to);
