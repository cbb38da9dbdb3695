// Reading PGN move text and decoding SAN moves for the side to move.
#pragma once
#include <cstdio>

// Where the reader stands in one game. A game starts at a '[' and ends when AtGameEnd or the
// compiler's ply limit says so; no tag is interpreted.
struct PgnReader {
    int depth;       // bracket nesting; tag sections are skipped while it is not 0
    int pair;        // a move number's '.' has been read and its two moves are being read
    int half;        // moves read since that '.'
    char token[8];   // at most 7 characters and the terminator
    int length;
};

inline constexpr int PGN_TOKEN_CHARS = 7;

// Skips past the next '[' and starts a game there. 0 when the input ends first.
int StartPgnGame(std::FILE* in, PgnReader& reader);
// Reads on to the next complete move token, left in reader.token. 0 at the end of the input;
// a token cut short by the end of the input is still handed out.
int NextPgnToken(std::FILE* in, PgnReader& reader);
// Counts the move just played towards its pair and empties the token.
void EndPgnToken(PgnReader& reader);
// 1 when what follows the move just read ends the game's moves: a result, '*', a comment or
// the end of the input. The read position is the same afterwards.
int AtGameEnd(std::FILE* in);

// Coordinate text (e2e4, e7e8q, zero-filled) for a SAN token and the side to move. May shorten
// the token. On failure prints why and leaves `out` without squares, so ParseMove finds nothing.
void DecodeSan(char* token, char out[8]);
// 1 when the piece on `from` attacks `to`; a pawn attacks diagonally forward only.
int PieceAttacks(int from, int to);
// The two characters of the square, without a terminator.
void SquareToText(int sq, char* out);
// The square the first two characters name. Unchecked: see IsSquareText.
int TextToSquare(const char* text);
// 1 when the first two characters are a file a-h and a rank 1-8.
int IsSquareText(const char* text);
