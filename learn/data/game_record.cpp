#include "learn/data/game_record.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <sstream>

#include "board/attack.h"
#include "board/board.h"
#include "board/movegen.h"
#include "board/position_fields.h"
#include "frontend/strict_fen.h"

namespace {

constexpr int FEN_FLAG = 4;
constexpr int RESULT_MASK = 3;

void PutLittle(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(std::uint8_t(value >> (8 * i)));
}

std::uint32_t GetLittle(const std::vector<std::uint8_t>& in, std::size_t at, int bytes) {
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) value |= std::uint32_t(in[at + std::size_t(i)]) << (8 * i);
    return value;
}

// The legal move of the position that a 16-bit code names, made on it; false when none is.
bool MakeCoded(Position& p, std::uint16_t code) {
    const int from = code & 63, to = (code >> 6) & 63, promotion = (code >> 12) & 7;
    const int promote = promotion ? promotion + KNIGHT - 1 : EMPTY;
    p.ply = 0;
    GenMoves(p);
    for (int i = p.first_move[0]; i < p.first_move[1]; ++i) {
        const Move m = p.move_stack[std::size_t(i)].move;
        if (m.from == from && m.to == to && m.promote == promote) return MakeMove(p, m) != 0;
    }
    return false;
}

// The FEN reader sets up the game's board; the replay copies the fields from there, one
// reader at a time.
bool PlaceFen(Position& p, const std::string& fen) {
    static std::mutex game_board;
    std::lock_guard<std::mutex> lock(game_board);
    std::istringstream words(fen);
    std::vector<std::string> fields;
    for (std::string w; words >> w;) fields.push_back(w);
    const Position saved = game_position;
    const bool ok = SetUpFen(fields).empty();
    const PositionFields f = ReadFields(game_position);
    game_position = saved;
    if (ok) PlaceFields(p, f);
    return ok;
}

bool Trainable(const Position& p, const GamePly& step) {
    if (step.score == SCORE_NONE || std::abs(int(step.score)) >= SCORE_MATE || InCheck(p, p.side)) return false;
    if (step.move == NO_MOVE_CODE) return true;  // a kept position: the records held only quiet ones
    const int to = (step.move >> 6) & 63, from = step.move & 63;
    const bool capture =
        p.board[std::size_t(to)].piece != EMPTY || (p.board[std::size_t(from)].piece == PAWN && File(from) != File(to));
    return !capture && !(step.move >> 12);
}

// The game's plies, all or none: a game whose moves stop replaying is left out whole.
bool ReplayGame(Position& p, const GameRecordData& game, std::vector<ReplayedPly>& out) {
    out.clear();
    if (game.fen.empty()) {
        NewGame(p);
    } else if (!PlaceFen(p, game.fen)) {
        return false;
    }
    for (std::size_t i = 0; i < game.plies.size(); ++i) {
        const GamePly& step = game.plies[i];
        out.push_back(ReplayedPly{TrainingPosition{{ReadFields(p)}, step.score, game.result}, Trainable(p, step)});
        if (step.move == NO_MOVE_CODE) return i + 1 == game.plies.size();
        if (!MakeCoded(p, step.move)) return false;
    }
    return true;
}

}  // namespace

std::uint16_t EncodeMove(Move m) {
    const int promotion = m.promote ? m.promote - KNIGHT + 1 : 0;
    return std::uint16_t(m.from | m.to << 6 | promotion << 12);
}

std::int16_t EncodeScore(int white_score, bool mate) {
    if (mate) return std::int16_t(white_score > 0 ? SCORE_MATE : -SCORE_MATE);
    return std::int16_t(std::clamp(white_score, -SCORE_MATE + 1, SCORE_MATE - 1));
}

std::vector<std::uint8_t> ChunkHeader() {
    std::vector<std::uint8_t> out(CHUNK_MAGIC, CHUNK_MAGIC + 4);
    PutLittle(out, CHUNK_VERSION, 4);
    return out;
}

void AppendGame(std::vector<std::uint8_t>& out, const GameRecordData& game) {
    const bool fen = !game.fen.empty();
    out.push_back(std::uint8_t((game.result & RESULT_MASK) | (fen ? FEN_FLAG : 0)));
    if (fen) {
        const std::size_t n = std::min<std::size_t>(game.fen.size(), 255);
        out.push_back(std::uint8_t(n));
        out.insert(out.end(), game.fen.begin(), game.fen.begin() + std::ptrdiff_t(n));
    }
    PutLittle(out, std::uint32_t(game.plies.size()), 2);
    for (const GamePly& step : game.plies) {
        PutLittle(out, step.move, 2);
        PutLittle(out, std::uint16_t(step.score), 2);
    }
}

bool ReadGame(const std::vector<std::uint8_t>& bytes, std::size_t& at, GameRecordData& game) {
    std::size_t i = at;
    if (i >= bytes.size()) return false;
    const int flags = bytes[i++];
    game.result = flags & RESULT_MASK;
    if (game.result > RESULT_WHITE_WINS || (flags & ~(RESULT_MASK | FEN_FLAG))) return false;
    game.fen.clear();
    if (flags & FEN_FLAG) {
        if (i >= bytes.size() || bytes.size() - i - 1 < bytes[i]) return false;
        const std::size_t n = bytes[i++];
        game.fen.assign(bytes.begin() + std::ptrdiff_t(i), bytes.begin() + std::ptrdiff_t(i + n));
        i += n;
    }
    if (bytes.size() - i < 2) return false;
    const std::size_t plies = GetLittle(bytes, i, 2);
    i += 2;
    if ((bytes.size() - i) / 4 < plies) return false;
    game.plies.resize(plies);
    for (GamePly& step : game.plies) {
        step.move = std::uint16_t(GetLittle(bytes, i, 2));
        step.score = std::int16_t(std::uint16_t(GetLittle(bytes, i + 2, 2)));
        i += 4;
    }
    at = i;
    return true;
}

bool ReplayChunk(const std::vector<std::uint8_t>& bytes, const std::function<void(const ReplayedPly&)>& each,
                 ReplayCounts& counts) {
    const std::vector<std::uint8_t> header = ChunkHeader();
    if (bytes.size() < header.size() || !std::equal(header.begin(), header.end(), bytes.begin())) return false;
    auto replay_board = std::make_unique<Position>();
    GameRecordData game;
    std::vector<ReplayedPly> plies;
    for (std::size_t at = header.size(); at < bytes.size();) {
        if (!ReadGame(bytes, at, game)) {
            ++counts.bad_games;
            break;
        }
        if (!ReplayGame(*replay_board, game, plies)) {
            ++counts.bad_games;
            continue;
        }
        ++counts.games;
        for (const ReplayedPly& step : plies) {
            each(step);
            ++counts.plies;
            counts.trainable += step.trainable;
        }
    }
    return true;
}
