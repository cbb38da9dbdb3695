/*
 * Keeps a chess position together with its running polyglot key, and turns SAN text into moves on
 * it. A position is first filled through StartReplay or SetupReplay; DecodeReplaySan then finds
 * the move without changing the board, and PlayReplayMove applies it. Decoding splits the text
 * into parts, searches backwards from the target square for pieces that could have come from
 * there, and tries each candidate on a copy to see whether its king stays safe. Square changes go
 * through Put, which holds the squares, the key and the king squares in step.
 */
#include "book/polyglot/pgn_replay.h"

#include <algorithm>

#include "board/board.h"
#include "board/notation.h"
#include "book/polyglot/polyglot_key.h"

namespace {

struct Step {
    int df, dr;
};
// Each list also holds the opposite of every step in it, so walking outward from a target square
// finds the pieces that can reach it.
constexpr std::array<Step, 8> knight_steps = {{{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}}};
constexpr std::array<Step, 8> king_steps = {{{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}}};
constexpr std::array<Step, 4> rook_steps = {{{1, 0}, {0, 1}, {-1, 0}, {0, -1}}};
constexpr std::array<Step, 4> bishop_steps = {{{1, 1}, {-1, 1}, {-1, -1}, {1, -1}}};

constexpr std::array<int, 8> back_rank = {ROOK, KNIGHT, BISHOP, QUEEN, KING, BISHOP, KNIGHT, ROOK};

// Colour is a single bit above the piece type. ColorOf cannot tell an empty square from a piece,
// so callers compare with EMPTY before asking for a colour.
int Colored(int piece, int color) { return piece + (color == BLACK ? BLACK_PIECE : 0); }
int TypeOf(int code) { return code & 7; }
int ColorOf(int code) { return code & BLACK_PIECE ? BLACK : WHITE; }

// The square one step away, or -1 off the board.
int Offset(int sq, Step s) {
    // File and rank are checked apart because plain index arithmetic would wrap round the edge:
    // one step right of h4 (31) would be 32, which is a5, but here file 8 gives -1.
    const int f = File(sq) + s.df, r = Rank(sq) + s.dr;
    return f >= 0 && f < 8 && r >= 0 && r < 8 ? f + 8 * r : -1;
}

// Accepts the -1 that Offset returns, so callers can pass a neighbouring square without testing
// for the board's edge.
bool Holds(const ReplayBoard& b, int sq, int piece, int color) {
    return sq >= 0 && b.squares[sq] == Colored(piece, color);
}

// Walks each ray outward from the square until it meets a piece. Only that first piece counts,
// since it blocks whatever stands behind it; a queen matches along with the given slider, so the
// rook and bishop calls together cover her.
template <std::size_t N>
bool SliderAttacks(const ReplayBoard& b, int sq, const std::array<Step, N>& steps, int piece, int by) {
    for (Step s : steps)
        for (int t = Offset(sq, s); t >= 0; t = Offset(t, s)) {
            if (b.squares[t] == EMPTY) continue;
            if (b.squares[t] == Colored(piece, by) || b.squares[t] == Colored(QUEEN, by)) return true;
            break;
        }
    return false;
}

// Looks from the attacked square towards the possible attackers. For White attacking e4 (28), the
// pawn test looks at d3 (19) and f3 (21).
bool Attacked(const ReplayBoard& b, int sq, int by) {
    const int back = by == WHITE ? -1 : 1;  // a pawn of `by` attacks from one rank behind
    if (Holds(b, Offset(sq, {-1, back}), PAWN, by) || Holds(b, Offset(sq, {1, back}), PAWN, by)) return true;
    for (Step s : knight_steps)
        if (Holds(b, Offset(sq, s), KNIGHT, by)) return true;
    for (Step s : king_steps)
        if (Holds(b, Offset(sq, s), KING, by)) return true;
    return SliderAttacks(b, sq, rook_steps, ROOK, by) || SliderAttacks(b, sq, bishop_steps, BISHOP, by);
}

// Replaces a square's contents and updates the key by XOR, taking the old piece out before adding
// the new one, so a capture needs no separate removal. Emptying a square leaves the king entry
// alone; a king that moves has its entry set when it is put on its new square.
void Put(ReplayBoard& b, int sq, int code) {
    if (b.squares[sq] != EMPTY) b.base_key ^= PolyglotPieceKey(TypeOf(b.squares[sq]), ColorOf(b.squares[sq]), sq);
    b.squares[sq] = std::uint8_t(code);
    if (code == EMPTY) return;
    b.base_key ^= PolyglotPieceKey(TypeOf(code), ColorOf(code), sq);
    if (TypeOf(code) == KING) b.king[ColorOf(code)] = sq;
}

// Plays the move on a copy, which also covers pins and en-passant captures that open a line.
// PlayReplayMove flips the side on the copy, so the mover is read from the original. A side
// without a king has no move that passes.
bool LeavesKingSafe(const ReplayBoard& b, const ReplayMove& m) {
    ReplayBoard after = b;
    PlayReplayMove(after, m);
    const int king = after.king[b.side];
    return king >= 0 && !Attacked(after, king, 1 - b.side);
}

// Works for the side to move from the king's home, 4 or 60. Right, king and rook must all be in
// place, and m is written only on success.
bool DecodeCastle(const ReplayBoard& b, bool king_side, ReplayMove& m) {
    const int home = b.side == WHITE ? 4 : 60;
    const int right = b.side == WHITE ? (king_side ? CASTLE_WK : CASTLE_WQ) : (king_side ? CASTLE_BK : CASTLE_BQ);
    const int rook = king_side ? home + 3 : home - 4;
    if (!(b.castle & right) || !Holds(b, home, KING, b.side) || !Holds(b, rook, ROOK, b.side)) return false;
    // All squares between king and rook must be empty. On the queen side that includes b1 or b8,
    // which the attack test below leaves out: White's king path there is 4, 3, 2.
    for (int sq = std::min(home, rook) + 1; sq < std::max(home, rook); ++sq)
        if (b.squares[sq] != EMPTY) return false;
    const int step = king_side ? 1 : -1;
    for (int sq = home; sq != home + 3 * step; sq += step)  // the king's path, its start included
        if (Attacked(b, sq, 1 - b.side)) return false;
    m = ReplayMove{std::uint8_t(home), std::uint8_t(home + 2 * step), EMPTY, true};
    return true;
}

// Parses the text after any piece letter: [file][rank][x]square[=][promotion].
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

bool Fits(const SanParts& p, int from) {
    return (p.from_file < 0 || File(from) == p.from_file) && (p.from_rank < 0 || Rank(from) == p.from_rank);
}

// Keeps the one legal candidate; a second one makes the text ambiguous.
bool Consider(const ReplayBoard& b, const ReplayMove& m, int& found, ReplayMove& out) {
    if (!LeavesKingSafe(b, m)) return true;
    if (found++) return false;
    out = m;
    return true;
}

// Unlike a piece, a pawn has one possible origin, which is computed rather than searched for.
bool DecodePawn(const ReplayBoard& b, const SanParts& p, ReplayMove& out) {
    const int forward = b.side == WHITE ? 8 : -8;
    const int last_rank = b.side == WHITE ? 7 : 0;
    // Reaching the last rank and naming a promotion piece must go together; either one without the
    // other is refused.
    if ((Rank(p.to) == last_rank) != (p.promote != EMPTY)) return false;
    int from = -1;
    if (p.from_file < 0 || p.from_file == File(p.to)) {  // a push
        if (p.capture || b.squares[p.to] != EMPTY) return false;
        from = p.to - forward;
        const int start_rank = b.side == WHITE ? 1 : 6;
        // For e4 (28) the square behind is e3 (20); when it is empty and one further back lies on
        // the pawns' start rank, the origin becomes e2 (12). Whether a pawn really stands there is
        // tested below.
        if (from >= 0 && from < 64 && b.squares[from] == EMPTY && Rank(from - forward) == start_rank)
            from -= forward;  // a double step passes an empty square
    } else {                  // a capture from the named neighbouring file
        if (p.from_file != File(p.to) - 1 && p.from_file != File(p.to) + 1) return false;
        // For exd5 by White the file is 4 and the origin rank is 3, giving 4 + 8 * 3 = 28, e4.
        from = p.from_file + 8 * (Rank(p.to) - (b.side == WHITE ? 1 : -1));
        const int target = b.squares[p.to];
        const bool takes = target != EMPTY && ColorOf(target) != b.side;
        // An empty target is allowed only on the en-passant square.
        if (!takes && p.to != b.ep) return false;
    }
    // Fits also checks a written origin rank, so "e2e4" passes only when the computed origin is
    // e2.
    if (from < 0 || from >= 64 || !Fits(p, from) || !Holds(b, from, PAWN, b.side)) return false;
    int found = 0;
    return Consider(b, ReplayMove{std::uint8_t(from), std::uint8_t(p.to), std::uint8_t(p.promote), false}, found,
                    out) &&
           found == 1;
}

template <std::size_t N>
void Origins(const ReplayBoard& b, const SanParts& p, const std::array<Step, N>& steps, bool slides, int& found,
             ReplayMove& out, bool& ok) {
    for (Step s : steps)
        for (int from = Offset(p.to, s); from >= 0 && ok; from = slides ? Offset(from, s) : -1) {
            if (b.squares[from] == EMPTY) continue;
            if (b.squares[from] == Colored(p.piece, b.side) && Fits(p, from))
                ok = Consider(b, ReplayMove{std::uint8_t(from), std::uint8_t(p.to), EMPTY, false}, found, out);
            break;
        }
}

bool DecodePiece(const ReplayBoard& b, const SanParts& p, ReplayMove& out) {
    const int target = b.squares[p.to];
    if (target != EMPTY && ColorOf(target) == b.side) return false;
    int found = 0;
    bool ok = true;
    if (p.piece == KNIGHT) Origins(b, p, knight_steps, false, found, out, ok);
    if (p.piece == KING) Origins(b, p, king_steps, false, found, out, ok);
    // A queen runs through both slider lists with the same count, so one legal queen on a file and
    // another on a diagonal make the text ambiguous.
    if (p.piece == ROOK || p.piece == QUEEN) Origins(b, p, rook_steps, true, found, out, ok);
    if (p.piece == BISHOP || p.piece == QUEEN) Origins(b, p, bishop_steps, true, found, out, ok);
    return ok && found == 1;
}

}  // namespace

void StartReplay(ReplayBoard& b) {
    std::array<std::uint8_t, 64> squares{};
    for (int f = 0; f < 8; ++f) {
        squares[f] = std::uint8_t(Colored(back_rank[f], WHITE));
        squares[f + 8] = std::uint8_t(Colored(PAWN, WHITE));
        squares[f + 48] = std::uint8_t(Colored(PAWN, BLACK));
        squares[f + 56] = std::uint8_t(Colored(back_rank[f], BLACK));
    }
    SetupReplay(b, squares, WHITE, CASTLE_WK | CASTLE_WQ | CASTLE_BK | CASTLE_BQ, NO_SQUARE);
}

// The board is emptied and the key zeroed first, because Put reads the old contents of a square
// and would otherwise XOR out leftovers. Rights and en-passant square are taken as given, without
// a check against the pieces.
void SetupReplay(ReplayBoard& b, const std::array<std::uint8_t, 64>& squares, int to_move, int rights, int ep_square) {
    b.squares.fill(EMPTY);
    b.base_key = 0;
    b.king = {-1, -1};
    for (int sq = 0; sq < 64; ++sq)
        if (squares[sq] != EMPTY) Put(b, sq, squares[sq]);
    b.side = to_move;
    b.castle = rights;
    b.ep = ep_square;
    b.base_key ^= PolyglotCastleKey(rights) ^ (to_move == WHITE ? POLYGLOT_WHITE_TO_MOVE : 0);
}

std::uint64_t ReplayKey(const ReplayBoard& b) {
    if (b.ep == NO_SQUARE) return b.base_key;
    // The pawn that advanced stands one rank past the en-passant square: with White to move and d6
    // (43), it is on d5 (35), and c5 and e5 are searched for white pawns.
    const int pawn = b.side == WHITE ? b.ep - 8 : b.ep + 8;
    const bool beside = Holds(b, Offset(pawn, {-1, 0}), PAWN, b.side) || Holds(b, Offset(pawn, {1, 0}), PAWN, b.side);
    return beside ? b.base_key ^ PolyglotEpKey(File(b.ep)) : b.base_key;
}

// Check marks are cut before the castling texts are compared, so "O-O+" matches as well. The move
// is meaningful only when the result is true.
bool DecodeReplaySan(const ReplayBoard& b, std::string_view san, ReplayMove& move) {
    while (!san.empty() && (san.back() == '+' || san.back() == '#')) san.remove_suffix(1);
    if (san == "O-O" || san == "0-0") return DecodeCastle(b, true, move);
    if (san == "O-O-O" || san == "0-0-0") return DecodeCastle(b, false, move);
    SanParts parts;
    if (!ParseSan(san, parts)) return false;
    return parts.piece == PAWN ? DecodePawn(b, parts, move) : DecodePiece(b, parts, move);
}

// Applies the move without testing it, so it should come from a successful decode on this same
// position. The side, the rights and the en-passant square are still the old ones while pieces
// move, and are updated last.
void PlayReplayMove(ReplayBoard& b, const ReplayMove& m) {
    const int code = b.squares[m.from];
    const int forward = b.side == WHITE ? 8 : -8;
    // A pawn that changes file onto the en-passant square takes a pawn that is not on its target:
    // for a white capture on d6 (43), the one on d5 (35).
    if (TypeOf(code) == PAWN && m.to == b.ep && File(m.to) != File(m.from)) Put(b, m.to - forward, EMPTY);
    if (m.castle) {
        const bool king_side = m.to > m.from;
        // The rook is copied to its new square before its corner is cleared; the king itself moves
        // with the common code below.
        Put(b, king_side ? m.from + 1 : m.from - 1, b.squares[king_side ? m.from + 3 : m.from - 4]);
        Put(b, king_side ? m.from + 3 : m.from - 4, EMPTY);
    }
    Put(b, m.to, m.promote != EMPTY ? Colored(m.promote, b.side) : code);
    Put(b, m.from, EMPTY);
    // Masks for both ends are applied, so the square arrived on can cost rights as well as the one
    // left. Rights are only ever removed here.
    const int rights = b.castle & castle_mask[m.from] & castle_mask[m.to];
    // XOR takes out the old rights term and adds the new one, which cancel when nothing changed;
    // the side term toggles on every move.
    b.base_key ^= PolyglotCastleKey(b.castle) ^ PolyglotCastleKey(rights) ^ POLYGLOT_WHITE_TO_MOVE;
    b.castle = rights;
    // The square passed over is the midpoint: e2 to e4 gives (12 + 28) / 2 = 20, e3. It is
    // recorded even if no pawn can capture there, since ReplayKey makes that test.
    b.ep = TypeOf(code) == PAWN && (m.to - m.from == 16 || m.from - m.to == 16) ? (m.from + m.to) / 2 : NO_SQUARE;
    b.side = 1 - b.side;
}

std::uint16_t ReplayMoveCode(const ReplayMove& m) {
    // For castling the target becomes the rook's corner: e1 to g1 (4 to 6) is coded as 4 to 7, and
    // e1 to c1 as 4 to 0.
    const int to = m.castle ? (m.to > m.from ? m.from + 3 : m.from - 4) : m.to;
    return PolyglotMoveCode(m.from, to, m.promote);
}
