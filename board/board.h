// The one global position, its move lists and its game history.
#pragma once
#include <array>
#include <cstdint>

#include "board/bitboard.h"
#include "board/types.h"

// Written by NewGame, SetupBoard, ClearBoard, SetSquare, MakeMove and TakeBack. The masks always
// mirror the square array.
//
// Outside board/, only the front end's set-ups write the position directly: the FEN loader
// (frontend/fen.cpp), the benchmark position and the drops (frontend/setup.cpp), the console's
// clear and nocastle (frontend/console.cpp), the protocol's white, black and edit mode
// (frontend/xboard.cpp, frontend/edit.cpp), and UCI's position fen (frontend/uci_position.cpp).
// They place pieces with SetSquare or ClearBoard, set side, castle, ep, fifty and hply
// themselves, and must end with EndSetup() (nocastle, which changes only the rights, with
// SetCastleRights). Everything else, the search and the book
// compiler included, changes the position by MakeMove and TakeBack alone.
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

// Set by the table of searchers (the active searcher's new game); NewGame(1) calls it.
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
// Closes a set-up of the position: the history starts afresh at the current hply (a take-back
// would put an old key over the edited board, and no earlier position counts for repetition),
// xside follows side, ply is 0 and the key is recomputed from the board.
void EndSetup();
// New castling rights with the key to match. The history stays: a take-back restores the
// rights together with the key it recorded.
void SetCastleRights(int rights);

int MakeMove(Move m);
void TakeBack();

inline int KingSquare(int color) {
    Bitboard kings = bb_piece[KING] & bb_color[color];
    return kings ? Lsb(kings) : NO_SQUARE;
}
