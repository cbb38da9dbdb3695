#include "learn/datagen/self_play.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "board/attack.h"
#include "board/board.h"
#include "board/movegen.h"
#include "board/notation.h"
#include "frontend/uci_position.h"
#include "search/result.h"

namespace {

constexpr int MATE_CENTIPAWNS = 32000;
constexpr int OPENING_ATTEMPTS = 100;

struct SearchAnswer {
    std::uint32_t best = 0;
    int white_score = 0;
    bool mate = false;  // the score is a mate, not centipawns
};

// The game so far: the moves as UCI text for the engine, and as the game record keeps them.
struct GameSoFar {
    std::string moves_text;
    std::vector<GamePly> plies;
};

void Play(std::uint32_t id, int score, GameSoFar& game) {
    game.plies.push_back(GamePly{EncodeMove(MoveFromId(id)), std::int16_t(score)});
    std::string& moves_text = game.moves_text;
    moves_text += ' ';
    moves_text += MoveToText(id);
    MakeMove(MoveFromId(id));
    ply = 0;
}

// Neither side can mate with what is left: bare kings, or one minor piece in all.
bool DeadDrawn() {
    if (bb_piece[PAWN] | bb_piece[ROOK] | bb_piece[QUEEN]) return false;
    return PopCount(bb_piece[KNIGHT] | bb_piece[BISHOP]) <= 1;
}

// The result when the game has ended on the board, else NOT_ADJUDICATED.
int BoardResult(bool has_moves) {
    if (!has_moves) return !InCheck(side) ? RESULT_DRAW : side == WHITE ? RESULT_BLACK_WINS : RESULT_WHITE_WINS;
    if (Reps() >= 2 || fifty >= 100 || DeadDrawn()) return RESULT_DRAW;
    return NOT_ADJUDICATED;
}

int ScoreFromInfo(const std::string& line, bool& mate) {
    const std::size_t at = line.find(" score ");
    if (at == std::string::npos) return 0;
    const char* text = line.c_str() + at + 7;
    mate = text[0] == 'm';
    const int value = std::atoi(std::strchr(text, ' ') + 1);
    if (!mate) return value;
    return value > 0 ? MATE_CENTIPAWNS - value : -MATE_CENTIPAWNS - value;
}

bool Search(EngineProcess& e, const std::string& moves_text, long long nodes, SearchAnswer& answer) {
    if (!SendLine(e, "position startpos moves" + moves_text) || !SendLine(e, "go nodes " + std::to_string(nodes)))
        return false;
    std::string line;
    int score = 0;
    bool mate = false;
    while (ReadLine(e, line)) {
        if (line.compare(0, 5, "info ") == 0 && line.find(" score ") != std::string::npos) {
            score = ScoreFromInfo(line, mate);
        } else if (line.compare(0, 9, "bestmove ") == 0) {
            answer.best = ParseUciMove(line.substr(9, line.find(' ', 9) - 9));
            answer.white_score = side == WHITE ? score : -score;
            answer.mate = mate;
            return answer.best != 0;
        }
    }
    return false;
}

// Random plies from the start position until one leaves a game that goes on and that the
// engine sees as near level. Leaves the position there; false when the engine fails.
bool OpenGame(EngineProcess& e, const SelfPlaySettings& s, std::uint64_t& random, GameSoFar& game) {
    for (int attempt = 0; attempt < OPENING_ATTEMPTS; ++attempt) {
        NewGame(0);
        game = GameSoFar{};
        bool alive = true;
        for (int i = 0; i < s.random_plies && alive; ++i) {
            const std::vector<std::uint32_t> moves = LegalMoveIds();
            alive = !moves.empty();
            if (alive) Play(moves[NextRandom(random) % moves.size()], SCORE_NONE, game);
        }
        if (!alive || BoardResult(!LegalMoveIds().empty()) != NOT_ADJUDICATED) continue;
        SearchAnswer answer;
        if (!Search(e, game.moves_text, s.nodes, answer)) return false;
        if (!answer.mate && std::abs(answer.white_score) <= s.max_opening_score) return true;
    }
    return true;  // an unlucky stream: play what the last attempt left
}

}  // namespace

bool PlayGame(EngineProcess& e, const SelfPlaySettings& s, std::uint64_t seed, GameRecord& out) {
    out = GameRecord{};
    std::string line;
    if (!SendLine(e, "ucinewgame") || !SendLine(e, "isready") || !WaitFor(e, "readyok", line)) return false;
    std::uint64_t random = seed;
    GameSoFar game;
    if (!OpenGame(e, s, random, game)) return false;

    Adjudicator adjudicator;
    int result = NOT_ADJUDICATED;
    for (int game_ply = s.random_plies; result == NOT_ADJUDICATED; ++game_ply) {
        result = BoardResult(!LegalMoveIds().empty());
        if (result != NOT_ADJUDICATED) break;
        SearchAnswer answer;
        if (!Search(e, game.moves_text, s.nodes, answer)) return false;
        Play(answer.best, EncodeScore(answer.white_score, answer.mate), game);
        result = Adjudicate(adjudicator, s.rules, game_ply + 1, answer.white_score);
        out.plies = game_ply + 1;
    }
    out.result = result;
    AppendGame(out.bytes, GameRecordData{result, "", std::move(game.plies)});
    return true;
}
