#include "frontend/strict_fen.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>

#include "board/attack.h"
#include "board/board.h"
#include "board/notation.h"
#include "board/position_fields.h"

namespace {

constexpr int MAX_FULL_MOVE = 50000;  // keeps the game's ply count far inside an int

int PieceOf(char c) { return PieceFromFenLetter(c); }

std::string ReadPlacement(const std::string& text, PositionFields& b) {
    b.squares.fill(Square{EMPTY, NONE});
    int rank = 7, file = 0;
    for (const char c : text) {
        if (c == '/') {
            if (file != 8) return "rank " + std::to_string(rank + 1) + " does not have 8 squares";
            if (--rank < 0) return "the placement has more than 8 ranks";
            file = 0;
        } else if (c >= '1' && c <= '8') {
            file += c - '0';
        } else if (PieceOf(c) != EMPTY) {
            if (file < 8)
                b.squares[std::size_t(file + 8 * rank)] =
                    Square{std::int8_t(PieceOf(c)), std::int8_t(ColorFromFenLetter(c))};
            ++file;
        } else {
            return std::string("the placement has the character '") + c + "'";
        }
        if (file > 8) return "rank " + std::to_string(rank + 1) + " has more than 8 squares";
    }
    if (rank != 0 || file != 8) return "the placement does not describe 8 ranks of 8 squares";
    return "";
}

// Kings and pawns where a game can have them; the move generator relies on one king a side.
std::string CheckMaterial(const PositionFields& b) {
    std::array<int, 2> kings{}, men{}, pawns{};
    for (int sq = 0; sq < 64; ++sq) {
        const Square s = b.squares[std::size_t(sq)];
        if (s.piece == EMPTY) continue;
        ++men[std::size_t(s.color)];
        if (s.piece == KING) ++kings[std::size_t(s.color)];
        if (s.piece == PAWN) {
            ++pawns[std::size_t(s.color)];
            if (Rank(sq) == 0 || Rank(sq) == 7) return "a pawn stands on the first or last rank";
        }
    }
    if (kings[WHITE] != 1 || kings[BLACK] != 1) return "each side needs exactly one king";
    if (men[WHITE] > 16 || men[BLACK] > 16 || pawns[WHITE] > 8 || pawns[BLACK] > 8) return "a side has too many men";
    return "";
}

bool Has(const PositionFields& b, int sq, int piece, int color) {
    const Square s = b.squares[std::size_t(sq)];
    return s.piece == piece && s.color == color;
}

// Rights the board cannot support (king or rook away from home) are dropped.
std::string ReadCastling(const std::string& word, PositionFields& b) {
    b.castle = 0;
    if (word == "-") return "";
    for (const char c : word) {
        bool known = false;
        for (const Castling& r : castlings) {
            if (c != r.letter) continue;
            known = true;
            if (Has(b, r.king_from, KING, r.color) && Has(b, r.rook_from, ROOK, r.color)) b.castle |= r.right;
        }
        if (!known) return "the castling field is \"" + word + "\"";
    }
    return "";
}

// An en-passant square that no double step can have left is dropped.
std::string ReadEnPassant(const std::string& word, PositionFields& b) {
    b.ep = NO_SQUARE;
    if (word == "-") return "";
    const int sq = word.size() == 2 ? CoordinateSquare(word.c_str()) : -1;
    if (sq < 0) return "the en-passant field is \"" + word + "\"";
    const int mover = b.side ^ 1;  // the side that made the double step
    const int pawn = mover == WHITE ? sq + 8 : sq - 8, origin = mover == WHITE ? sq - 8 : sq + 8;
    const bool sound = Rank(sq) == (mover == WHITE ? 2 : 5) && Has(b, pawn, PAWN, mover) &&
                       b.squares[std::size_t(sq)].piece == EMPTY && b.squares[std::size_t(origin)].piece == EMPTY;
    if (sound) b.ep = sq;
    return "";
}

bool ReadCount(const std::string& word, int low, int high, int& out) {
    if (word.empty() || word.size() > 9 || word.find_first_not_of("0123456789") != std::string::npos) return false;
    const int value = std::atoi(word.c_str());
    out = std::clamp(value, low, high);
    return true;
}

std::string ReadFields(const std::vector<std::string>& f, PositionFields& b) {
    if (f.size() < 2) return "a FEN needs at least the placement and the side to move";
    if (f.size() > 6) return "a FEN has at most six fields";
    std::string why = ReadPlacement(f[0], b);
    if (why.empty()) why = CheckMaterial(b);
    if (!why.empty()) return why;
    if (f[1] != "w" && f[1] != "b") return "the side to move is \"" + f[1] + "\"";
    b.side = f[1] == "w" ? WHITE : BLACK;
    why = ReadCastling(f.size() > 2 ? f[2] : "-", b);
    if (why.empty()) why = ReadEnPassant(f.size() > 3 ? f[3] : "-", b);
    if (!why.empty()) return why;
    b.fifty = 0;
    b.full_move = 1;
    if (f.size() > 4 && !ReadCount(f[4], 0, 10000, b.fifty)) return "the half-move count is \"" + f[4] + "\"";
    if (f.size() > 5 && !ReadCount(f[5], 1, MAX_FULL_MOVE, b.full_move)) return "the move number is \"" + f[5] + "\"";
    return "";
}

}  // namespace

std::string SetUpFen(const std::vector<std::string>& fields) {
    PositionFields b{};
    std::string why = ReadFields(fields, b);
    if (!why.empty()) return why;
    // The whole position is one value: a copy of it is all the undo a refused set-up needs.
    const auto before = std::make_unique<Position>(game_position);
    PlaceFields(game_position, b);
    if (InCheck(xside)) {
        game_position = *before;
        return "the side that is not to move is in check";
    }
    return "";
}
