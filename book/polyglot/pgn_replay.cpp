#include "book/polyglot/pgn_replay.h"

#include <array>

#include "board/movegen.h"
#include "board/notation.h"

namespace {

// More moves of one piece type to one square than any position has: one piece per ray or
// knight's step reaches it, and a pawn's promotions differ by the piece the text names.
constexpr int MAX_CANDIDATES = 16;

// The text after any piece letter: [file][rank][x]square[=][promotion].
struct SanParts {
    int piece = PAWN, from_file = -1, from_rank = -1, to = -1, promote = EMPTY;
    bool capture = false;
};

// Strips the text from both ends, so what is left in the middle can only be hints about the
// origin. "Nbxd2+" loses its '+', gives a knight, then the target d2, then the capture mark, and
// leaves "b" as the origin file.
bool ParseSan(std::string_view san, SanParts& p) {
    while (!san.empty() && (san.back() == '+' || san.back() == '#' || san.back() == '!' || san.back() == '?'))
        san.remove_suffix(1);
    if (san.empty()) return false;
    const int letter = PieceFromLetter(san[0]);
    if (letter != EMPTY && letter != PAWN) {
        p.piece = letter;
        san.remove_prefix(1);
    }
    // Only a pawn move may carry a promotion piece, and it has to be removed before the last two
    // characters are read as the target square.
    if (!san.empty() && p.piece == PAWN) {
        const int promote = PieceFromLetter(san.back());
        if (promote >= KNIGHT && promote <= QUEEN) {
            p.promote = promote;
            san.remove_suffix(1);
            if (!san.empty() && san.back() == '=') san.remove_suffix(1);
        }
    }
    if (san.size() < 2) return false;
    p.to = CoordinateSquare(san.data() + san.size() - 2);
    if (p.to < 0) return false;
    san.remove_suffix(2);
    if (!san.empty() && (san.back() == 'x' || san.back() == ':')) {
        p.capture = true;
        san.remove_suffix(1);
    }
    // At most one file and one rank are accepted, in either order; a repeated or unknown character
    // rejects the whole text.
    for (char c : san) {
        if (FileFromLetter(c) >= 0 && p.from_file < 0)
            p.from_file = FileFromLetter(c);
        else if (RankFromDigit(c) >= 0 && p.from_rank < 0)
            p.from_rank = RankFromDigit(c);
        else
            return false;
    }
    return true;
}

// A pawn's file names its capture; without one (or with its own) the text is an advance, which
// takes nothing.
bool PawnFits(const SanParts& s, Move m) {
    const bool advance = s.from_file < 0 || s.from_file == File(s.to);
    if (advance) return File(m.from) == File(m.to) && !s.capture;
    return File(m.from) == s.from_file;
}

// Castling is named only by its own text, never as a king's move of two squares.
bool Fits(const Position& p, const SanParts& s, Move m) {
    if (m.to != s.to || (m.bits & MOVE_CASTLE) || p.board[m.from].piece != s.piece) return false;
    if ((m.bits & MOVE_PROMOTION ? m.promote : EMPTY) != s.promote) return false;
    if (s.from_file >= 0 && File(m.from) != s.from_file) return false;
    if (s.from_rank >= 0 && Rank(m.from) != s.from_rank) return false;
    return s.piece != PAWN || PawnFits(s, m);
}

// Plays the one legal move of `list` (moves of the position) that `named` accepts; a second one
// makes the text ambiguous. The candidates are few, and nearly always one, which is then made
// only once.
template <typename Named>
bool PlayOneLegal(Position& p, const GenMove* list, int size, Named named, Move& out) {
    std::array<Move, MAX_CANDIDATES> candidates;
    int n = 0;
    for (int i = 0; i < size && n < MAX_CANDIDATES; ++i)
        if (named(list[i].move)) candidates[std::size_t(n++)] = list[i].move;
    int legal = 0;
    for (int i = 0; i < n; ++i) {
        if (!MakeMove(p, candidates[std::size_t(i)])) continue;
        if (n == 1) {
            out = candidates[0];
            return true;
        }
        TakeBack(p);
        if (legal++) return false;
        out = candidates[std::size_t(i)];
    }
    return legal == 1 && MakeMove(p, out);
}

// Moves are listed at ply 0 and made from there; the history is begun afresh before it fills, as
// a replay looks at no earlier position.
template <typename Generate, typename Named>
bool PlayNamed(Position& p, Generate generate, Named named, Move& out) {
    if (HistRoom(p) <= 1) EndSetup(p);
    p.ply = 0;
    generate(p);
    const bool played =
        PlayOneLegal(p, &p.move_stack[std::size_t(p.first_move[0])], p.first_move[1] - p.first_move[0], named, out);
    p.ply = 0;
    return played;
}

bool PlayCastle(Position& p, bool king_side, Move& out) {
    return PlayNamed(
        p, [](Position& q) { GenMoves(q); },
        [king_side](Move m) { return (m.bits & MOVE_CASTLE) && (m.to > m.from) == king_side; }, out);
}

}  // namespace

bool PlayReplaySan(Position& p, std::string_view san, Move& move) {
    while (!san.empty() && (san.back() == '+' || san.back() == '#')) san.remove_suffix(1);
    if (san == "O-O" || san == "0-0") return PlayCastle(p, true, move);
    if (san == "O-O-O" || san == "0-0-0") return PlayCastle(p, false, move);
    SanParts parts;
    if (!ParseSan(san, parts)) return false;
    return PlayNamed(
        p, [&parts](Position& q) { GenMovesTo(q, parts.piece, parts.to); },
        [&p, &parts](Move m) { return Fits(p, parts, m); }, move);
}
