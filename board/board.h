// The one global position, its move lists and its game history.
#pragma once
#include <array>
#include <cstdint>

#include "board/bitboard.h"
#include "board/castling.h"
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
//
// The position is one value: a copy saves everything a set-up may need to undo, and a program
// that needs a board of its own beside the game's (a test, a fuzz target) makes its own.
struct Position {
    std::array<Square, 64> board;
    std::array<Bitboard, 3> bb_color;  // occupied squares by colour; NONE collects nothing useful
    std::array<Bitboard, 7> bb_piece;  // occupied squares by piece type
    int side;
    int xside;
    int castle;
    int ep;
    int fifty;
    std::uint64_t hash;
    int ply;
    int hply;
    // hply at the last set-up of a position; the records below it describe no move of the game,
    // so hist is indexed from here and TakeBack never goes below it.
    int hist_floor;
    std::array<GenMove, MOVE_STACK_SIZE> move_stack;
    std::array<int, MAX_PLY + 1> first_move;
    std::array<int, MAX_PLY + 1> ply_end;
    std::array<HistRecord, HIST_SIZE> hist;
    std::array<std::array<int, 64>, 64> history;  // written by the search, read by the generators
};

// The game's position, which the console, the protocols and the classic search play on.
extern Position game_position;

// The names the engine reads the game's position by: references fixed at compile time, so
// every access is the same direct access as to a variable of its own. They stay because the
// classic search and evaluation, the console and the xboard driver, whose output and node
// counts are pinned byte for byte, read the game's board by them throughout; new code takes a
// Position& (every board function has that form) and settings are read as settings.x.
inline constexpr std::array<Square, 64>& board = game_position.board;
inline constexpr std::array<Bitboard, 3>& bb_color = game_position.bb_color;
inline constexpr std::array<Bitboard, 7>& bb_piece = game_position.bb_piece;
inline constexpr int& side = game_position.side;
inline constexpr int& xside = game_position.xside;
inline constexpr int& castle = game_position.castle;
inline constexpr int& ep = game_position.ep;
inline constexpr int& fifty = game_position.fifty;
inline constexpr std::uint64_t& hash = game_position.hash;
inline constexpr int& ply = game_position.ply;
inline constexpr int& hply = game_position.hply;
inline constexpr int& hist_floor = game_position.hist_floor;
inline constexpr std::array<GenMove, MOVE_STACK_SIZE>& move_stack = game_position.move_stack;
inline constexpr std::array<int, MAX_PLY + 1>& first_move = game_position.first_move;
inline constexpr std::array<int, MAX_PLY + 1>& ply_end = game_position.ply_end;
inline constexpr std::array<HistRecord, HIST_SIZE>& hist = game_position.hist;
inline constexpr std::array<std::array<int, 64>, 64>& history = game_position.history;

// Set by the table of searchers (the active searcher's new game); NewGame(1) calls it.
extern void (*clear_tt_hook)();

inline HistRecord& HistAt(Position& p, int h) { return p.hist[h - p.hist_floor]; }
inline HistRecord& HistAt(int h) { return HistAt(game_position, h); }
// Moves still available in the history before it is full.
inline int HistRoom(const Position& p) { return HIST_SIZE - (p.hply - p.hist_floor); }
inline int HistRoom() { return HistRoom(game_position); }

// Each of these works on the position it is given; the forms without one work on the game's.
void SetSquare(Position& p, int sq, int piece, int color);
void ClearBoard(Position& p);
void SetupBoard(Position& p);
// The initial position, with a history of its own; the game's NewGame also clears the table.
void NewGame(Position& p);
void EndSetup(Position& p);
// Puts the position of `from` on `to` without the move lists, history records and history
// scores, which are nearly all of a Position's bytes: the board, the side, the rights, en
// passant, the counters, the key and the history's bounds, so that `to` generates the same
// lists and refuses a move exactly when `from` would (a full history). For a scratch copy that
// lists and tries moves; `to`'s lists start at ply 0.
void CopyPositionState(Position& to, const Position& from);
void SetCastleRights(Position& p, int rights);
int MakeMove(Position& p, Move m);
void TakeBack(Position& p);
int MakeNullMove(Position& p);
void TakeNullMove(Position& p);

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
// A pass: the other side is to move, en passant is gone, the key follows. Recorded in the
// history like a move (0 when the history is full), so TakeNullMove puts everything back; for
// searches that try a pass to prove a position strong.
int MakeNullMove();
void TakeNullMove();

inline int KingSquare(const Position& p, int color) {
    Bitboard kings = p.bb_piece[KING] & p.bb_color[color];
    return kings ? Lsb(kings) : NO_SQUARE;
}
inline int KingSquare(int color) { return KingSquare(game_position, color); }
