#include "book/pgn.h"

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

int PieceOfLetter(char letter) {
    switch (letter) {
        case 'N': return KNIGHT;
        case 'B': return BISHOP;
        case 'R': return ROOK;
        case 'Q': return QUEEN;
        case 'K': return KING;
        default: return EMPTY;
    }
}

// A pawn's single step needs a pawn right behind the destination; otherwise it was a double step.
void DecodePawnPush(const char* t, char out[8]) {
    if (!IsSquareText(t)) return Fail(ILL_FORMED, out);
    const int dest = TextToSquare(t);
    const int behind = side == WHITE ? dest - 8 : dest + 8;
    const bool single = IsOnBoard(behind) && board[behind].piece == PAWN;
    const int step = single ? 1 : 2;
    out[0] = t[0];
    out[1] = static_cast<char>(side == WHITE ? t[1] - step : t[1] + step);
    out[2] = t[0];
    out[3] = t[1];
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
    if (std::strlen(prefix) == 2) return IsSquareText(prefix) ? TextToSquare(prefix) : -1;
    const int file = prefix[0] - 'a';
    if (file < 0 || file > 7) return -1;
    for (int sq = file; sq < 64; sq += 8)
        if (board[sq].piece == PAWN && board[sq].color == side && PieceAttacks(sq, dest)) return sq;
    return -1;
}

// The lowest-numbered piece that fits the prefix, reaches the destination and may legally go
// there. SAN leaves out the disambiguation when the other candidate is pinned, so taking the
// lowest candidate blindly would turn a correct move into an illegal one; when no candidate is
// legal the lowest is returned, and the caller's legality test refuses it.
int FindPiece(const char* prefix, int dest) {
    const int piece = PieceOfLetter(prefix[0]);
    const char f = prefix[1], r2 = prefix[2];
    const bool has_file = (f >= 'a' && f <= 'z') || (f >= 'A' && f <= 'Z');
    const bool has_rank = (r2 >= '0' && r2 <= '9') || (f >= '0' && f <= '9');
    const int file = f - 'a';
    const int rank = (r2 >= '0' && r2 <= '9') ? r2 - '1' : f - '1';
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
    if (n >= 3 && !std::strchr(t, '=') && std::strchr("NBRQ", t[n - 1]) && t[n - 2] >= '1' && t[n - 2] <= '8') {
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
        dest_ok = IsSquareText(x + 1);
        dest = dest_ok ? TextToSquare(x + 1) : -1;
        std::memcpy(prefix, t, static_cast<std::size_t>(x - t));
    }
    int origin = -1;
    if (const char* eq = std::strchr(t, '=')) {
        const char letter = eq[1];
        out[4] = letter >= 'A' && letter <= 'Z' ? static_cast<char>(letter + 32) : letter;
        if (!have_dest) {
            // A promotion by advance: the pawn stands right behind the destination.
            if (eq - t < 2 || !IsSquareText(eq - 2)) return Fail(ILL_FORMED, out);
            have_dest = true;
            dest = TextToSquare(eq - 2);
            origin = side == WHITE ? dest - 8 : dest + 8;
            if (eq - t != 2 || !IsOnBoard(origin)) return Fail(ILL_FORMED, out);
        }
    }
    if (!have_dest) {
        dest_ok = n >= 2 && IsSquareText(t + n - 2);
        dest = dest_ok ? TextToSquare(t + n - 2) : -1;
        if (n >= 2) std::memcpy(prefix, t, n - 2);
    }

    if (origin < 0 && prefix[0] >= 'a' && prefix[0] <= 'z') {
        if (!dest_ok) return Fail(ILL_FORMED, out);
        origin = FindCapturingPawn(prefix, dest);
        if (origin < 0) return Fail(ILL_FORMED, out);
    } else if (origin < 0) {
        if (PieceOfLetter(prefix[0]) == EMPTY) return Fail(NO_PIECE, out);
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

void SquareToText(int sq, char* out) {
    out[0] = static_cast<char>('a' + sq % 8);
    out[1] = static_cast<char>('1' + sq / 8);
}

int TextToSquare(const char* text) { return (text[0] - 'a') + 8 * (text[1] - '1'); }

int IsSquareText(const char* text) {
    return text[0] >= 'a' && text[0] <= 'h' && text[1] >= '1' && text[1] <= '8';
}
