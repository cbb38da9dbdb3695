// A position of its own for replaying game scores into polyglot keys: a plain value, so every
// builder thread replays its games without touching the engine's one global board.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

#include "board/types.h"

// Squares a1 = 0 .. h8 = 63 as on the engine's board. A square holds EMPTY or a piece type,
// with BLACK_PIECE added for Black's pieces.
inline constexpr int BLACK_PIECE = 8;

struct ReplayBoard {
    std::array<std::uint8_t, 64> squares;
    int side;                 // WHITE or BLACK to move
    int castle;               // CASTLE_WK | CASTLE_WQ | CASTLE_BK | CASTLE_BQ
    int ep;                   // the square a pawn just passed, or NO_SQUARE
    std::uint64_t base_key;   // polyglot key of pieces, rights and side, without the ep term
    std::array<int, 2> king;  // each side's king square, -1 when it has none
};

struct ReplayMove {
    std::uint8_t from;
    std::uint8_t to;       // for castling the king's target square (g1, c1, g8, c8)
    std::uint8_t promote;  // piece type, or EMPTY
    bool castle;
};

void StartReplay(ReplayBoard& b);
// Any position: the squares as above, the side to move, the rights and the en-passant square.
void SetupReplay(ReplayBoard& b, const std::array<std::uint8_t, 64>& squares, int to_move, int rights, int ep_square);
// The polyglot key, with the en-passant file only when a pawn of the side to move stands
// beside the pawn that advanced two squares.
std::uint64_t ReplayKey(const ReplayBoard& b);
// The one legal move the SAN text names (check marks, castling with O or 0, promotions with or
// without '='); false when it names none or is ambiguous.
bool DecodeReplaySan(const ReplayBoard& b, std::string_view san, ReplayMove& move);
void PlayReplayMove(ReplayBoard& b, const ReplayMove& move);
// The move's polyglot code; castling as king takes rook.
std::uint16_t ReplayMoveCode(const ReplayMove& move);
