/*
 * Turns a castling field into rules and rights on a strong board, and back. Reading needs the
 * pieces already placed, because each letter is resolved to a real rook beside a king on its back
 * rank; writing picks the shortest letter that still names the same rook.
 */
#include "board/strong/castling_field.h"

namespace strong {

namespace {

constexpr int BackRank(int color) { return color == WHITE ? 0 : 7; }

bool IsRookOf(const Board& p, int sq, int color) { return p.squares[sq] == MakePiece(color, ROOK); }

// The rook of the colour furthest out on that side of the king on its back rank, or NO_SQUARE.
int OutermostRook(const Board& p, int color, int king, bool king_side) {
    // Both scans run from the board's edge towards the king and stop short of it, so the first
    // rook met is the outermost.
    const int first = 8 * BackRank(color);
    if (king_side) {
        for (int sq = first + 7; sq > king; --sq)
            if (IsRookOf(p, sq, color)) return sq;
    } else {
        for (int sq = first; sq < king; ++sq)
            if (IsRookOf(p, sq, color)) return sq;
    }
    return NO_SQUARE;
}

// The rook one letter of the field names for the colour's king, or NO_SQUARE.
int RookOfLetter(const Board& p, char letter, int color, int king) {
    const char lower = char(letter | 0x20);
    if (lower == 'k' || lower == 'q') return OutermostRook(p, color, king, lower == 'k');
    // A file letter names its square directly: 'h' for Black is 56 + 7 = 63, which is h8.
    const int sq = 8 * BackRank(color) + (lower - 'a');
    return sq != king && IsRookOf(p, sq, color) ? sq : NO_SQUARE;
}

bool IsFieldLetter(char c) {
    return c == 'K' || c == 'Q' || c == 'k' || c == 'q' || (c >= 'A' && c <= 'H') || (c >= 'a' && c <= 'h');
}

}  // namespace

// Checks the spelling alone, at most one letter for each of the four rights; whether the rooks
// exist is settled in ReadCastlingField.
std::string CastlingFieldError(const std::string& field) {
    if (field == "-") return "";
    bool readable = !field.empty() && field.size() <= 4;
    for (const char c : field) readable = readable && IsFieldLetter(c);
    return readable ? "" : "the castling field is \"" + field + "\"";
}

void ReadCastlingField(Board& p, const std::string& field) {
    p.castling = NoCastling();
    p.castling.chess960 = true;
    State& st = p.states[p.sp];
    st.castle = 0;
    if (field == "-") return;
    for (const char c : field) {
        const int color = c >= 'a' ? BLACK : WHITE;
        const int king = KingOf(p, color);
        if (king == NO_SQUARE || Rank(king) != BackRank(color)) continue;
        const int rook = RookOfLetter(p, c, color, king);
        if (rook == NO_SQUARE) continue;
        // The side comes from where the rook stands, not from the letter, so a file letter and K
        // or Q end up at the same rule.
        const int index = CastleIndex(color, rook > king);
        // The first letter wins. Adding a second rook to the rule would leave the first one's mask
        // cleared as well, and moving either would end the right.
        if (st.castle & (1 << index)) continue;
        AddCastling(p.castling, index, king, rook);
        st.castle |= 1 << index;
    }
}

std::string WriteCastlingField(const Board& p) {
    std::string field;
    for (int index = 0; index < 4; ++index) {
        if (!(Current(p).castle & (1 << index))) continue;
        const CastleRule& r = p.castling.rules[index];
        const int color = index / 2;
        const bool king_side = index % 2 == 0;
        // With the king on e1 and rooks on f1 and h1, a right with the f1 rook is written F, since
        // K would be read back as the h1 rook.
        const bool outermost = OutermostRook(p, color, r.king_from, king_side) == r.rook_from;
        const char letter = outermost ? (king_side ? 'k' : 'q') : char('a' + File(r.rook_from));
        field += color == WHITE ? char(letter - 32) : letter;
    }
    return field.empty() ? "-" : field;
}

}  // namespace strong
