#include "learn/data/training_position.h"

#include <algorithm>

#include "board/bitboard.h"
#include "board/board.h"

namespace {

constexpr int MAX_PIECES = 32;
constexpr int BLACK_NIBBLE = 8;

void PutLittle(TrainingRecord& r, int at, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) r[std::size_t(at + i)] = std::uint8_t(value >> (8 * i));
}

std::uint64_t GetLittle(const TrainingRecord& r, int at, int bytes) {
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) value |= std::uint64_t(r[std::size_t(at + i)]) << (8 * i);
    return value;
}

}  // namespace

TrainingRecord PackPosition(const TrainingPosition& p) {
    TrainingRecord r{};
    Bitboard occupied = 0;
    int n = 0;
    for (int sq = 0; sq < 64; ++sq) {
        const Square s = p.squares[std::size_t(sq)];
        if (s.piece == EMPTY || n == MAX_PIECES) continue;
        occupied |= SquareBB(sq);
        const int nibble = s.piece + (s.color == BLACK ? BLACK_NIBBLE : 0);
        r[std::size_t(8 + n / 2)] |= std::uint8_t(nibble << (4 * (n % 2)));
        ++n;
    }
    PutLittle(r, 0, occupied, 8);
    PutLittle(r, 24, std::uint16_t(std::int16_t(std::clamp(p.score, -32767, 32767))), 2);
    r[26] = std::uint8_t(p.result);
    r[27] = std::uint8_t((p.side & 1) | (p.castle & 15) << 1);
    r[28] = std::uint8_t(p.ep);
    r[29] = std::uint8_t(std::clamp(p.fifty, 0, 255));
    PutLittle(r, 30, std::uint64_t(std::clamp(p.full_move, 0, 65535)), 2);
    return r;
}

bool UnpackPosition(const TrainingRecord& r, TrainingPosition& p) {
    Bitboard occupied = GetLittle(r, 0, 8);
    if (PopCount(occupied) > MAX_PIECES || r[26] > RESULT_WHITE_WINS || r[27] > 31 || r[28] > NO_SQUARE) return false;
    p.squares.fill(Square{EMPTY, NONE});
    for (int n = 0; occupied; ++n) {
        const int sq = PopLsb(occupied);
        const int nibble = (r[std::size_t(8 + n / 2)] >> (4 * (n % 2))) & 15;
        const int piece = nibble & 7;
        if (piece < PAWN || piece > KING) return false;
        p.squares[std::size_t(sq)] = Square{std::int8_t(piece), std::int8_t(nibble >= BLACK_NIBBLE ? BLACK : WHITE)};
    }
    p.score = std::int16_t(std::uint16_t(GetLittle(r, 24, 2)));
    p.result = r[26];
    p.side = r[27] & 1;
    p.castle = r[27] >> 1;
    p.ep = r[28];
    p.fifty = r[29];
    p.full_move = int(GetLittle(r, 30, 2));
    return true;
}

TrainingPosition CaptureBoard(int score, int result) {
    return TrainingPosition{{ReadFields(game_position)}, score, result};
}

void PlaceOnBoard(const TrainingPosition& p) { PlaceFields(game_position, p); }
