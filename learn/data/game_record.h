// Self-play games as compact records: the start once, then per ply the move played and the
// search's score, with the result per game. About four bytes a position, so the engine's own
// games can be kept in the repository and read again by every later generation of training.
//
// A chunk file is "KHSP", a 32-bit version (1), then games back to back. A game, little-endian:
//   byte  0      bits 0..1 the result (0 Black won, 1 draw, 2 White won); bit 2 set when the
//                game starts from a FEN (else from the standard start position)
//   [FEN]        when bit 2 is set: one byte of length, then that many characters
//   bytes +0..1  the number of plies that follow
//   per ply      16 bits of move: from square (bits 0..5, a1 = 0), to square (bits 6..11; a
//                castling is the king's move), promotion (bits 12..14: 0 none, 1 knight ..
//                4 queen); then the search's score as 16 signed bits, centipawns from White's
//                side, SCORE_NONE when no search chose the move (the random opening plies),
//                beyond +-SCORE_MATE for a mate found. A last ply whose move is NO_MOVE_CODE
//                (a1 to a1, never a move) carries a position's score without a move: a
//                single position kept as a game of its own, as the 32-byte records convert.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "board/types.h"
#include "learn/data/training_position.h"

inline constexpr char CHUNK_MAGIC[4] = {'K', 'H', 'S', 'P'};
inline constexpr std::uint32_t CHUNK_VERSION = 1;
inline constexpr int CHUNK_HEADER_BYTES = 8;
inline constexpr int SCORE_NONE = -32768;
inline constexpr int SCORE_MATE = 32000;  // a stored score at or beyond it is a mate
inline constexpr std::uint16_t NO_MOVE_CODE = 0;

struct GamePly {
    std::uint16_t move;  // the 16-bit code above
    std::int16_t score;
};

struct GameRecordData {
    int result = RESULT_DRAW;
    std::string fen;  // empty: the standard start position
    std::vector<GamePly> plies;
};

std::uint16_t EncodeMove(Move m);
std::int16_t EncodeScore(int white_score, bool mate);

std::vector<std::uint8_t> ChunkHeader();
// Appends one game's bytes.
void AppendGame(std::vector<std::uint8_t>& out, const GameRecordData& game);
// Reads the game at `at`, moving `at` past it; false when the bytes do not hold a whole game.
bool ReadGame(const std::vector<std::uint8_t>& bytes, std::size_t& at, GameRecordData& game);

// What a replay yields for each ply: the position before the move, the move's score and the
// game's result. `trainable` says whether the position is one the trainers fit: a search
// score that is not a mate, the side to move not in check, and a move that is neither a
// capture nor a promotion (the score of such a position is the capture's, not the board's).
struct ReplayedPly {
    TrainingPosition position;
    bool trainable;
};

struct ReplayCounts {
    long long games = 0, plies = 0, trainable = 0;
    long long bad_games = 0;  // games whose bytes or moves did not replay; left out whole
};

// Replays every game of a chunk file's bytes (header included) on a board of its own, calling
// `each` for every ply. False when the header is not a chunk's. A game whose moves do not
// replay is counted and left out whole, and the file read on; bytes that do not hold a whole
// game end the reading there (counted as one bad game).
bool ReplayChunk(const std::vector<std::uint8_t>& bytes, const std::function<void(const ReplayedPly&)>& each,
                 ReplayCounts& counts);
