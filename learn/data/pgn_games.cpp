#include "learn/data/pgn_games.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "board/board.h"
#include "book/polyglot/pgn_replay.h"
#include "frontend/strict_fen.h"
#include "frontend/uci_position.h"

namespace {

constexpr const char* START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int ResultOf(std::string_view text) {
    if (text == "1-0") return RESULT_WHITE_WINS;
    if (text == "0-1") return RESULT_BLACK_WINS;
    if (text == "1/2-1/2") return RESULT_DRAW;
    return -1;
}

bool SetUpStart(const std::string& fen) {
    std::istringstream in(fen);
    std::vector<std::string> fields;
    for (std::string w; in >> w;) fields.push_back(w);
    return SetUpFen(fields).empty();
}

// The comment after each main-line move: the text inside the first {...} between it and the
// next main-line move (the result after the last), outside the variations there. The lexer's
// views point into the game's text, so the text between two moves is where they stand; the
// lexer itself reads past comments, and the book builders that use it need none.
std::vector<std::string_view> MoveComments(const PgnGame& game) {
    std::vector<std::string_view> comments(game.moves.size());
    for (std::size_t i = 0; i < game.moves.size(); ++i) {
        const char* at = game.moves[i].data() + game.moves[i].size();
        const char* end = i + 1 < game.moves.size() ? game.moves[i + 1].data()
                          : game.result.empty()     ? at
                                                    : game.result.data();
        int depth = 0;
        while (at < end) {
            const char c = *at;
            if (c == '{') {
                const char* close = std::find(at + 1, end, '}');
                if (close == end) break;
                if (depth == 0) {
                    comments[i] = std::string_view(at + 1, std::size_t(close - at - 1));
                    break;
                }
                at = close + 1;
            } else if (c == ';') {
                at = std::find(at, end, '\n');
            } else {
                depth += c == '(' ? 1 : c == ')' && depth > 0 ? -1 : 0;
                ++at;
            }
        }
    }
    return comments;
}

}  // namespace

bool ScoreFromComment(std::string_view comment, int& score, bool& mate) {
    std::size_t at = comment.find_first_not_of(" \t\r\n");
    if (at == std::string_view::npos) return false;
    int sign = 1;
    if (comment[at] == '+' || comment[at] == '-') sign = comment[at++] == '-' ? -1 : 1;
    mate = at < comment.size() && comment[at] == 'M';
    if (mate) ++at;
    const std::size_t digits = at;
    while (at < comment.size() && (IsDigit(comment[at]) || comment[at] == '.')) ++at;
    // A score stands before the depth's slash, with at least one digit.
    if (at == digits || at >= comment.size() || comment[at] != '/' || !IsDigit(comment[digits])) return false;
    const double value = std::strtod(std::string(comment.substr(digits, at - digits)).c_str(), nullptr);
    score = mate ? sign : sign * int(std::lround(value * 100));
    return true;
}

bool GameFromPgn(const PgnGame& game, GameRecordData& out, PgnGameCounts& counts) {
    int result = ResultOf(game.result);
    if (result < 0 && game.result.empty()) result = ResultOf(FindPgnTag(game, "Result"));
    if (result < 0) {
        ++counts.no_result;
        return false;
    }
    const std::string fen = StartsFromSetUp(game) ? UnescapePgnValue(FindPgnTag(game, "FEN")) : START_FEN;
    if (!SetUpStart(fen)) {
        ++counts.not_replayed;
        return false;
    }
    out.result = result;
    out.fen = CurrentFen() == START_FEN ? "" : CurrentFen();
    out.plies.clear();
    long long scored = 0;
    const std::vector<std::string_view> comments = MoveComments(game);
    for (std::size_t i = 0; i < game.moves.size(); ++i) {
        const bool white = side == WHITE;
        Move played;
        if (!PlayReplaySan(game_position, game.moves[i], played)) {
            ++counts.not_replayed;
            return false;
        }
        int score = 0;
        bool mate = false;
        std::int16_t stored = SCORE_NONE;
        if (ScoreFromComment(comments[i], score, mate)) {
            stored = EncodeScore(white ? score : -score, mate);
            ++scored;
        }
        out.plies.push_back(GamePly{EncodeMove(played), stored});
    }
    ply = 0;
    ++counts.games;
    counts.plies += (long long)out.plies.size();
    counts.scored += scored;
    return true;
}
