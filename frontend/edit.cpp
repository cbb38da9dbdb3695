#include "frontend/edit.h"

#include <array>
#include <cstring>

#include "board/board.h"
#include "board/notation.h"

namespace {

bool Holds(int sq, int piece, int color) { return board[sq].piece == piece && board[sq].color == color; }

int CastleRightsFromBoard() {
    int rights = 0;
    for (const Castling& c : castlings)
        if (Holds(c.king_from, KING, c.color) && Holds(c.rook_from, ROOK, c.color)) rights |= c.right;
    return rights;
}

// Piece letters name the piece in either case; the colour comes from the edit state alone.
int EditPiece(char letter) { return PieceFromFenLetter(letter); }

}  // namespace

EditState BeginEdit() { return EditState{WHITE}; }

bool EditWord(EditState& state, const char* word) {
    if (std::strcmp(word, ".") == 0) return false;
    if (std::strcmp(word, "c") == 0) {
        state.color ^= 1;
    } else if (std::strcmp(word, "#") == 0) {
        ClearBoard();
    } else if (std::strlen(word) == 3) {
        const int sq = CoordinateSquare(word + 1);
        const int piece = word[0] == 'x' ? EMPTY : EditPiece(word[0]);
        if (sq >= 0 && (piece != EMPTY || word[0] == 'x')) SetSquare(sq, piece, piece == EMPTY ? NONE : state.color);
    }
    return true;
}

void EndEdit() {
    castle = CastleRightsFromBoard();
    ep = NO_SQUARE;
    fifty = 0;
    EndSetup();
}
