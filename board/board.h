// The one global position, its move lists and its game history.
#pragma once
#include <array>
#include <cstdint>

#include "board/bitboard.h"
#include "board/types.h"

// Written by NewGame, SetupBoard, ClearBoard, SetSquare, MakeMove and TakeBack, and by the
// position loaders through SetSquare. The masks always mirror the square array.
extern std::array<Square, 64> board;
extern std::array<Bitboard, 3> bb_color;  // occupied squares by colour; NONE collects nothing useful
extern std::array<Bitboard, 7> bb_piece;  // occupied squares by piece type
extern int side;
extern int xside;
extern int castle;
extern int ep;
extern int fifty;
extern std::uint64_t hash;
extern int ply;
extern int hply;
// hply at the last set-up of a position; the records below it describe no move of the game,
// so hist is indexed from here and TakeBack never goes below it.
extern int hist_floor;

extern std::array<GenMove, MOVE_STACK_SIZE> move_stack;
extern std::array<int, MAX_PLY + 1> first_move;
extern std::array<int, MAX_PLY + 1> ply_end;
extern std::array<HistRecord, HIST_SIZE> hist;
extern std::array<std::array<int, 64>, 64> history;  // written by the search, read by the generators

// Set by the transposition table when it is allocated; NewGame(1) calls it.
extern void (*clear_tt_hook)();

inline constexpr std::array<int, 64> castle_mask = {
    13, 15, 15, 15, 12, 15, 15, 14,  // rank 1
    15, 15, 15, 15, 15, 15, 15, 15,  //
    15, 15, 15, 15, 15, 15, 15, 15,  //
    15, 15, 15, 15, 15, 15, 15, 15,  //
    15, 15, 15, 15, 15, 15, 15, 15,  //
    15, 15, 15, 15, 15, 15, 15, 15,  //
    15, 15, 15, 15, 15, 15, 15, 15,  //
    7,  15, 15, 15, 3,  15, 15, 11,  // rank 8
};

inline HistRecord& HistAt(int h) { return hist[h - hist_floor]; }
// Moves still available in the history before it is full.
inline int HistRoom() { return HIST_SIZE - (hply - hist_floor); }

// Places a piece (or EMPTY) on a square, keeping the masks in step. Does not touch hash.
void SetSquare(int sq, int piece, int color);
void SetupBoard();
void ClearBoard();
void NewGame(int clear_tt);
// Makes every later set-up start a fresh history at the current hply.
void MarkSetup();

int MakeMove(Move m);
void TakeBack();

inline int KingSquare(int color) {
    Bitboard kings = bb_piece[KING] & bb_color[color];
    return kings ? Lsb(kings) : NO_SQUARE;
}
