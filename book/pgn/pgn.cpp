#include "book/pgn/pgn.h"

#include <cstdio>
#include <cstring>

#include "board/board.h"
#include "board/notation.h"
#include "board/offsets.h"

namespace {

// Check, mate and annotation marks say nothing about the move itself.
void CutMarks(char* token) {
    for (char* p = token; *p; ++p)
        if (*p == '+' || *p == '#' || *p == '!' || *p == '?') {
            *p = 0;
            return;
        }
}

bool IsOnBoard(int sq) { return sq >= 0 && sq < 64; }

// Tells why and leaves only the promotion letter, so that ParseMove of `out` finds no move.
void Fail(const char* message, char out[8]) {
    std::printf("%s", message);
    std::memset(out, 0, 4);
}

const char ILL_FORMED[] = "ERROR!!! PGN file is ill-formed!\n";
const char NO_PIECE[] = "Piece not found, PGN Error!\n";

// The piece a SAN prefix letter names; SAN names no pawn by letter.
int SanPiece(char letter) {
    const int piece = PieceFromLetter(letter);
    return piece == PAWN ? EMPTY : piece;
}

bool IsPromotionPiece(char letter) {
    const int piece = PieceFromLetter(letter);
    return piece == KNIGHT || piece == BISHOP || piece == ROOK || piece == QUEEN;
}

// A pawn's single step needs a pawn right behind the destination; otherwise it was a double step.
void DecodePawnPush(const char* t, char out[8]) {
    const int dest = CoordinateSquare(t);
    if (dest < 0) return Fail(ILL_FORMED, out);
    const int forward = side == WHITE ? 8 : -8;
    const int behind = dest - forward;
    const bool single = IsOnBoard(behind) && board[behind].piece == PAWN;
    const int origin = single ? behind : behind - forward;
    if (!IsOnBoard(origin)) return;  // a push to the first rank: no square, so no move
    SquareToText(origin, out);
    SquareToText(dest, out + 2);
}

bool DecodeCastling(const char* t, char out[8]) {
    const char* king = side == WHITE ? "e1" : "e8";
    const char* dest;
    if (!std::strcmp(t, "O-O") || !std::strcmp(t, "0-0"))
        dest = side == WHITE ? "g1" : "g8";
    else if (!std::strcmp(t, "O-O-O") || !std::strcmp(t, "0-0-0"))
        dest = side == WHITE ? "c1" : "c8";
    else
        return false;
    std::memcpy(out, king, 2);
    std::memcpy(out + 2, dest, 2);
    return true;
}

// The lowest pawn of the side to move on the prefix's file that attacks the destination.
int FindCapturingPawn(const char* prefix, int dest) {
    if (std::strlen(prefix) == 2) return CoordinateSquare(prefix);
    const int file = FileFromLetter(prefix[0]);
    if (file < 0) return -1;
    for (int sq = file; sq < 64; sq += 8)
        if (board[sq].piece == PAWN && board[sq].color == side && PieceAttacks(sq, dest)) return sq;
    return -1;
}

// The lowest-numbered piece that fits the prefix, reaches the destination and may legally go
// there. SAN leaves out the disambiguation when the other candidate is pinned, so taking the
// lowest candidate blindly would turn a correct move into an illegal one; when no candidate is
// legal the lowest is returned, and the caller's legality test refuses it.
int FindPiece(const char* prefix, int dest) {
    const int piece = SanPiece(prefix[0]);
    const char f = prefix[1];
    const char r = prefix[2] >= '0' && prefix[2] <= '9' ? prefix[2] : f;
    // A letter beyond h or a digit beyond 1-8 still disambiguates: no square fits it.
    const bool has_file = (f >= 'a' && f <= 'z') || (f >= 'A' && f <= 'Z');
    const bool has_rank = r >= '0' && r <= '9';
    const int file = FileFromLetter(f), rank = RankFromDigit(r);
    int first = -1;
    for (int sq = 0; sq < 64; ++sq) {
        if (board[sq].piece != piece || board[sq].color != side) continue;
        if ((has_file && File(sq) != file) || (has_rank && Rank(sq) != rank)) continue;
        if (!PieceAttacks(sq, dest)) continue;
        if (first < 0) first = sq;
        if (LegalMoveBetween(sq, dest, 'q')) return sq;
    }
    return first;
}

}  // namespace

void DecodeSan(char* token, char out[8]) {
    std::memset(out, 0, 8);
    CutMarks(token);
    // Work on a bounded copy: a promotion written without '=' (e8Q) gets one inserted.
    char t[16] = {};
    std::size_t n = std::strlen(token);
    if (n > 12) return Fail(ILL_FORMED, out);
    std::memcpy(t, token, n);
    if (n >= 3 && !std::strchr(t, '=') && IsPromotionPiece(t[n - 1]) && RankFromDigit(t[n - 2]) >= 0) {
        t[n] = t[n - 1];
        t[n - 1] = '=';
        ++n;
    }

    if (n == 2) return DecodePawnPush(t, out);
    if (DecodeCastling(t, out)) return;

    // The destination is only checked once the kind of move is known, so that a word with an
    // unknown piece letter is reported as such whatever stands after it.
    int dest = -1;
    bool have_dest = false, dest_ok = true;
    char prefix[16] = {};
    if (const char* x = std::strchr(t, 'x')) {
        have_dest = true;
        dest = CoordinateSquare(x + 1);
        dest_ok = dest >= 0;
        std::memcpy(prefix, t, static_cast<std::size_t>(x - t));
    }
    int origin = -1;
    if (const char* eq = std::strchr(t, '=')) {
        const char letter = eq[1];
        out[4] = letter >= 'A' && letter <= 'Z' ? static_cast<char>(letter + 32) : letter;
        if (!have_dest) {
            // A promotion by advance: the pawn stands right behind the destination.
            dest = eq - t < 2 ? -1 : CoordinateSquare(eq - 2);
            if (dest < 0) return Fail(ILL_FORMED, out);
            have_dest = true;
            origin = side == WHITE ? dest - 8 : dest + 8;
            if (eq - t != 2 || !IsOnBoard(origin)) return Fail(ILL_FORMED, out);
        }
    }
    if (!have_dest) {
        dest = n >= 2 ? CoordinateSquare(t + n - 2) : -1;
        dest_ok = dest >= 0;
        if (n >= 2) std::memcpy(prefix, t, n - 2);
    }

    if (origin < 0 && prefix[0] >= 'a' && prefix[0] <= 'z') {
        if (!dest_ok) return Fail(ILL_FORMED, out);
        origin = FindCapturingPawn(prefix, dest);
        if (origin < 0) return Fail(ILL_FORMED, out);
    } else if (origin < 0) {
        if (SanPiece(prefix[0]) == EMPTY) return Fail(NO_PIECE, out);
        if (!dest_ok) return Fail(ILL_FORMED, out);
        origin = FindPiece(prefix, dest);
        if (origin < 0) return Fail(ILL_FORMED, out);
    }
    SquareToText(origin, out);
    SquareToText(dest, out + 2);
}

int PieceAttacks(int from, int to) {
    if (!IsOnBoard(from) || !IsOnBoard(to)) return 0;
    const Square mover = board[from];
    if (mover.piece == EMPTY || mover.color == board[to].color) return 0;
    if (mover.piece == PAWN) {
        const int left = mover.color == WHITE ? 7 : -9;
        const int right = mover.color == WHITE ? 9 : -7;
        return (File(from) != 0 && from + left == to) || (File(from) != 7 && from + right == to);
    }
    for (int ray = 0; ray < ray_count[mover.piece]; ++ray)
        for (const std::int8_t step : move_table[mover.piece][from][ray]) {
            if (step == OFF_BOARD) break;
            if (step == to) return 1;
            if (board[step].piece != EMPTY) break;
        }
    return 0;
}
