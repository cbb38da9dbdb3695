// Squares, pieces, colours, moves and the records the position keeps.
#pragma once
#include <array>
#include <cstdint>

// a1 = 0, h1 = 7, a8 = 56, h8 = 63; square = file + 8 * rank.
inline constexpr int NO_SQUARE = 64;
inline constexpr int OFF_BOARD = 100;

inline constexpr int EMPTY = 0;
inline constexpr int PAWN = 1;
inline constexpr int KNIGHT = 2;
inline constexpr int BISHOP = 3;
inline constexpr int ROOK = 4;
inline constexpr int QUEEN = 5;
inline constexpr int KING = 6;

inline constexpr int WHITE = 0;
inline constexpr int BLACK = 1;
inline constexpr int NONE = 2;

inline constexpr char piece_char[] = ".PNBRQK";

inline constexpr int CASTLE_WK = 1;
inline constexpr int CASTLE_WQ = 2;
inline constexpr int CASTLE_BK = 4;
inline constexpr int CASTLE_BQ = 8;

inline constexpr int MOVE_CAPTURE = 0x01;
inline constexpr int MOVE_CASTLE = 0x02;
inline constexpr int MOVE_EN_PASSANT = 0x04;
inline constexpr int MOVE_PAWN_DOUBLE = 0x08;
inline constexpr int MOVE_PAWN = 0x10;
inline constexpr int MOVE_PROMOTION = 0x20;

inline constexpr int MAX_PLY = 32;             // plies per search path
inline constexpr int HIST_SIZE = 800;          // moves recorded in one game
inline constexpr int MOVE_STACK_SIZE = 65536;  // room for the longest lists of all plies at once

constexpr int File(int sq) { return sq & 7; }
constexpr int Rank(int sq) { return sq >> 3; }

struct Square {
    std::int8_t piece;
    std::int8_t color;
};

struct Move {
    std::uint8_t from;
    std::uint8_t to;
    std::uint8_t promote;
    std::uint8_t bits;
};
static_assert(sizeof(Move) == 4, "a move packs into its 32-bit id");

// The packed view that the search, the history and the book files store.
constexpr std::uint32_t MoveId(Move m) {
    return std::uint32_t(m.from) | std::uint32_t(m.to) << 8 | std::uint32_t(m.promote) << 16 |
           std::uint32_t(m.bits) << 24;
}

constexpr Move MoveFromId(std::uint32_t id) {
    return Move{std::uint8_t(id), std::uint8_t(id >> 8), std::uint8_t(id >> 16), std::uint8_t(id >> 24)};
}

static_assert(MoveId(Move{12, 28, 0, 0x18}) == 0x18001C0C);

struct GenMove {
    Move move;
    int score;
};

struct HistRecord {
    Move move;
    int capture;
    int castle;
    int ep;
    int fifty;
    std::uint64_t hash;
};
