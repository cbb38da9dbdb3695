// The text of squares, pieces and moves: the one vocabulary every reader and writer of square
// names, piece letters and coordinate moves (e2e4, e7e8q, e1g1) goes through.
#pragma once
#include <cstdint>

#include "board/types.h"

// The legal move the text names in the current position, or 0. Regenerates the ply-0 list.
std::uint32_t ParseMove(const char* text);
// The legal move between two squares (for a promotion, the piece the letter picks), or 0.
// Regenerates the ply-0 list; the position is unchanged.
std::uint32_t LegalMoveBetween(int from, int to, char promotion_letter);
// Overwritten by the next call.
const char* MoveToText(Move m);
inline const char* MoveToText(std::uint32_t id) { return MoveToText(MoveFromId(id)); }
int IsCoordinateMove(const char* text);
// The piece an upper-case letter of piece_char names (P, N, B, R, Q, K), EMPTY for any other.
int PieceFromLetter(char upper);
// The piece a letter of either case names, as FEN and set-up commands write them (P..K for
// White, p..k for Black), EMPTY for any other; the case gives the colour.
int PieceFromFenLetter(char letter);
int ColorFromFenLetter(char letter);
// The letter of a piece as boards and FEN show it: upper case for White, lower case for Black,
// '.' for an empty square.
char PieceLetter(int piece, int color);
// The file a letter a-h names, the rank a digit 1-8 names; -1 for any other character.
int FileFromLetter(char letter);
int RankFromDigit(char digit);
// The square two characters name (a file letter a-h, a rank digit 1-8), or -1. Text outside
// those ranges must not alias a real square: i1 would otherwise read as a2.
int CoordinateSquare(const char* text);
// The two characters of a square 0..63, without a terminator.
void SquareToText(int sq, char* out);
// The first entry of the ply-0 list with these squares, and for a promotion the entry the
// letter picks ('n', 'b', 'r'; anything else the queen). -1 when no entry matches.
int FindListedMove(int from, int to, char promotion_letter);
