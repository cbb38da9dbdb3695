/*
 * Turns typed squares and coordinate moves into legal moves of the game's position, and moves back
 * into text. ParseMove reads two squares and hands them to LegalMoveBetween, which regenerates the
 * ply-0 list, finds an entry through FindListedMove and tests it by making it and taking it back.
 * Failure travels as -1 for squares and list indexes, and as 0 for move ids.
 */
#include "board/notation.h"

#include "board/board.h"
#include "board/movegen.h"

int FileFromLetter(char letter) { return letter >= 'a' && letter <= 'h' ? letter - 'a' : -1; }

int RankFromDigit(char digit) { return digit >= '1' && digit <= '8' ? digit - '1' : -1; }

int CoordinateSquare(const char* text) {
    const int file = FileFromLetter(text[0]);
    if (file < 0) return -1;  // also stops at the end of the text
    const int rank = RankFromDigit(text[1]);
    // For e4, file 4 and rank 3 give 4 + 8 * 3 = 28.
    return rank >= 0 ? file + 8 * rank : -1;
}

void SquareToText(int sq, char* out) {
    out[0] = static_cast<char>('a' + File(sq));
    out[1] = static_cast<char>('1' + Rank(sq));
}

int FindListedMove(int from, int to, char promotion_letter) {
    if (from < 0 || to < 0) return -1;
    // Reads whatever list ply 0 holds, so GenMoves must have run there for the current position.
    for (int i = 0; i < ply_end[0]; ++i) {
        const Move m = move_stack[i].move;
        if (m.from != from || m.to != to) continue;
        if (!(m.bits & MOVE_PROMOTION)) return i;
        // The four promotions of one pawn move stand together: knight, bishop, rook, queen.
        switch (promotion_letter) {
            case 'n': return i;
            case 'b': return i + 1;
            case 'r': return i + 2;
            // Plain e7e8 arrives with letter 0 and so becomes a queen.
            default: return i + 3;
        }
    }
    return -1;
}

std::uint32_t ParseMove(const char* text) {
    const int from = CoordinateSquare(text);
    const int to = from >= 0 ? CoordinateSquare(text + 2) : -1;
    // Both squares read means four characters stand before text[4], which may end the text.
    return LegalMoveBetween(from, to, to >= 0 ? text[4] : 0);
}

std::uint32_t LegalMoveBetween(int from, int to, char promotion_letter) {
    ply = 0;
    GenMoves();
    const int i = FindListedMove(from, to, promotion_letter);
    if (i < 0) return 0;
    const Move m = move_stack[i].move;
    // Generated moves are only pseudo-legal; a refused one needs no TakeBack.
    if (!MakeMove(m)) return 0;
    TakeBack();
    return MoveId(m);
}

const char* MoveToText(Move m) {
    static char text[6];
    SquareToText(m.from, text);
    SquareToText(m.to, text + 2);
    text[4] = 0;
    // Ends the text when a promotion letter fills text[4].
    text[5] = 0;
    if ((m.bits & MOVE_PROMOTION) && m.promote < 7) text[4] = PieceLetter(m.promote, BLACK);
    return text;
}

int IsCoordinateMove(const char* text) {
    if (!text[0]) return 0;
    int letters = 0, digits = 0;
    for (const char* p = text; *p; ++p) {
        const char c = *p;
        // Capitals, x and = belong to forms such as Nf3 or exd5.
        if ((c >= 'A' && c <= 'Z') || c == 'x' || c == '=') return 0;
        if (c >= 'a' && c <= 'z') ++letters;
        if (c >= '0' && c <= '9') ++digits;
    }
    // e2e4 has two letters and two digits, e7e8q three letters; a lone e4 fails.
    return letters >= 2 && digits == 2;
}

char PieceLetter(int piece, int color) {
    const char upper = piece_char[piece];
    return color == BLACK && piece != EMPTY ? static_cast<char>(upper - 'A' + 'a') : upper;
}

int PieceFromFenLetter(char letter) {
    return PieceFromLetter(letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 'a' + 'A') : letter);
}

// Any character but a lower-case letter counts as White.
int ColorFromFenLetter(char letter) { return letter >= 'a' && letter <= 'z' ? BLACK : WHITE; }

int PieceFromLetter(char upper) {
    for (int piece = PAWN; piece <= KING; ++piece)
        if (piece_char[piece] == upper) return piece;
    return EMPTY;
}
