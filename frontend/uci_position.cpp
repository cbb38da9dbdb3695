#include "frontend/uci_position.h"

#include <array>
#include <cstdlib>
#include <sstream>

#include "board/attack.h"
#include "board/board.h"
#include "board/history_trim.h"
#include "board/notation.h"
#include "board/strong/castling_field.h"
#include "board/strong/chess960_game.h"
#include "frontend/strict_fen.h"
#include "frontend/uci_io.h"
#include "settings/settings.h"

namespace {

// The search needs its plies of history beyond the game's last move.
constexpr int SEARCH_HISTORY_ROOM = 2 * MAX_PLY;

void ReportIllegal(std::size_t number, const std::string& text) {
    UciSend("info string move %zu (%s) is not legal here; it and the moves after it were not played", number,
            text.c_str());
}

// Applies the moves from `first` on; stops at the first one that is not legal.
void PlayMoves(const std::vector<std::string>& words, std::size_t first) {
    for (std::size_t i = first; i < words.size(); ++i) {
        const std::string& text = words[i];
        MakeHistoryRoom(SEARCH_HISTORY_ROOM);
        const std::uint32_t id = ParseUciMove(text);
        if (!id) {
            ReportIllegal(i - first + 1, text);
            break;
        }
        MakeMove(MoveFromId(id));
        ply = 0;
    }
    MakeHistoryRoom(SEARCH_HISTORY_ROOM);
}

// Under Chess960 rules the game's board takes the FEN without castling rights (it checks every
// other field as it does for standard chess), and the strong board holds the game with its
// castlings; after the moves the game's board takes the position reached, again without them.
void Chess960Position(const std::vector<std::string>& words, std::size_t moves) {
    std::vector<std::string> fields = {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", "w", "KQkq", "-", "0", "1"};
    if (words[0] == "fen") fields.assign(words.begin() + 1, words.begin() + long(moves));
    const std::string castling = fields.size() > 2 ? fields[2] : "-";
    std::string why = strong::CastlingFieldError(castling);
    if (fields.size() > 2) fields[2].assign(1, '-');
    if (why.empty()) why = SetUpFen(fields);
    if (!why.empty()) {
        UciSend("info string FEN not used (%s); the position stays as it was", why.c_str());
        return;
    }
    strong::BeginChess960Game(castling);
    for (std::size_t i = moves + 1; i < words.size(); ++i) {
        if (!strong::PlayChess960Move(words[i])) {
            ReportIllegal(i - moves, words[i]);
            break;
        }
    }
    std::vector<std::string> reached;
    for (std::istringstream in(strong::Chess960Fen(false)); in >> why;) reached.push_back(why);
    SetUpFen(reached);
    MakeHistoryRoom(SEARCH_HISTORY_ROOM);
}

}  // namespace

void ResetUciPosition() {
    NewGame(0);
    strong::EndChess960Game();
    if (settings.chess960) strong::BeginChess960Game("KQkq");
}

std::uint32_t ParseUciMove(const std::string& text) {
    if (strong::Chess960GameActive()) return strong::Chess960MoveId(text);
    const std::uint32_t id = text.size() == 4 || text.size() == 5 ? ParseMove(text.c_str()) : 0;
    const Move m = MoveFromId(id);
    const bool promotes = id && (m.bits & MOVE_PROMOTION);
    // The letter must name the piece exactly: e7e8 alone, or e2e4q, is no move.
    const bool letter_fits = text.size() == 5 ? promotes && text[4] == "  nbrq"[m.promote] : !promotes;
    return letter_fits ? id : 0;
}

void UciPosition(const std::vector<std::string>& words) {
    std::size_t moves = 0;
    while (moves < words.size() && words[moves] != "moves") ++moves;
    const bool start = !words.empty() && words[0] == "startpos" && moves == 1;
    if (settings.chess960 && (start || (!words.empty() && words[0] == "fen"))) {
        Chess960Position(words, moves);
        return;
    }
    if (start) {
        NewGame(0);
    } else if (!words.empty() && words[0] == "fen") {
        const std::string why = SetUpFen(std::vector<std::string>(words.begin() + 1, words.begin() + long(moves)));
        if (!why.empty()) {
            UciSend("info string FEN not used (%s); the position stays as it was", why.c_str());
            return;
        }
    } else {
        UciSend("info string position needs startpos or fen; the position stays as it was");
        return;
    }
    PlayMoves(words, moves + 1);
}

std::string CurrentFen() {
    if (strong::Chess960GameActive()) return strong::Chess960Fen(true);
    std::string fen;
    for (int rank = 7; rank >= 0; --rank) {
        int empty = 0;
        for (int file = 0; file < 8; ++file) {
            const Square sq = board[std::size_t(file + 8 * rank)];
            if (sq.piece == EMPTY) {
                ++empty;
                continue;
            }
            if (empty) fen += char('0' + empty);
            empty = 0;
            fen += char(piece_char[sq.piece] + (sq.color == BLACK ? 32 : 0));
        }
        if (empty) fen += char('0' + empty);
        if (rank) fen += '/';
    }
    fen += side == WHITE ? " w " : " b ";
    std::string rights;
    for (const Castling& c : castlings)
        if (castle & c.right) rights += c.letter;
    fen += rights.empty() ? "-" : rights;
    fen += ' ';
    char ep_text[2] = {'-', 0};
    if (ep != NO_SQUARE) SquareToText(ep, ep_text);
    fen += std::string(ep_text, ep != NO_SQUARE ? 2 : 1);
    return fen + " " + std::to_string(fifty) + " " + std::to_string(hply / 2 + 1);
}
