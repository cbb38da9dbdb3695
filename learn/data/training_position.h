// One training position: the board, the search's score and the game's result, packed into a
// 32-byte record. Files of records have no header; a file's size is a multiple of 32.
//
// Layout, little-endian:
//   bytes  0..7   occupancy: bit sq set when square sq (a1 = 0, h8 = 63) holds a piece
//   bytes  8..23  one nibble per occupied square, in rising square order, low nibble first:
//                 piece type 1..6 (pawn..king), plus 8 for a black piece; unused nibbles 0
//   bytes 24..25  search score in centipawns from White's point of view (signed)
//   byte  26      game result: 0 Black won, 1 draw, 2 White won
//   byte  27      bit 0 the side to move (1 Black), bits 1..4 the castling rights
//   byte  28      en-passant square, 64 for none
//   byte  29      half-move clock, 255 at most
//   bytes 30..31  full-move number
#pragma once
#include <array>
#include <cstdint>

#include "board/position_fields.h"

inline constexpr int TRAINING_RECORD_BYTES = 32;
using TrainingRecord = std::array<std::uint8_t, TRAINING_RECORD_BYTES>;

inline constexpr int RESULT_BLACK_WINS = 0;
inline constexpr int RESULT_DRAW = 1;
inline constexpr int RESULT_WHITE_WINS = 2;

struct TrainingPosition : PositionFields {
    int score;   // White's point of view
    int result;  // RESULT_BLACK_WINS, RESULT_DRAW or RESULT_WHITE_WINS
};

// Fields out of range are clamped (score, clocks) or must not occur: at most 32 pieces.
TrainingRecord PackPosition(const TrainingPosition& p);
// False when the record cannot come from PackPosition: more than 32 pieces, a nibble that names
// no piece, a result or en-passant square out of range.
bool UnpackPosition(const TrainingRecord& r, TrainingPosition& p);

// The global position with a score and result, and back: the bridge to the engine's evaluation.
TrainingPosition CaptureBoard(int score, int result);
void PlaceOnBoard(const TrainingPosition& p);
