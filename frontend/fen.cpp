#include "frontend/fen.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/board.h"
#include "board/notation.h"
#include "book/files/input_file.h"
#include "frontend/input.h"

namespace {

constexpr int FEN_READ_BYTES = 256;

// Returns where the placement ended (at its blank, or at the end of the text). Squares beyond
// the board, from too many files or ranks, are skipped rather than written.
const char* ReadPlacement(const char* p) {
    int rank = 7, file = 0;
    for (; *p && *p != ' '; ++p) {
        const char c = *p;
        if (c == '/') {
            --rank;
            file = 0;
        } else if (c >= '0' && c <= '9') {
            file += c - '0';
        } else {
            const int piece = PieceFromFenLetter(c);
            if (piece != EMPTY && rank >= 0 && rank <= 7 && file >= 0 && file <= 7)
                SetSquare(file + 8 * rank, piece, ColorFromFenLetter(c));
            ++file;
        }
        if (file > 64) file = 64;  // keeps the count bounded on absurd digit runs
    }
    return p;
}

// A decimal count, held within a range the history can represent.
int ReadCount(const char* word, int fallback, int low, int high) {
    if (!word[0]) return fallback;
    return int(std::clamp<long long>(std::strtol(word, nullptr, 10), low, high));
}

int ReadEnPassant(const char* word) {
    const int sq = CoordinateSquare(word);
    return sq < 0 ? NO_SQUARE : sq;
}

int ReadCastling(const char* word) {
    int rights = 0;
    for (const Castling& c : castlings)
        if (std::strchr(word, c.letter)) rights |= c.right;
    return rights;
}

}  // namespace

void LoadFenText(const char* text) {
    NewGame(1);
    ClearBoard();
    const char* p = ReadPlacement(text);
    char side_word[16], castle_word[16], ep_word[4], fifty_word[16], move_word[16];
    p = ReadWordIn(p, side_word, sizeof side_word);
    p = ReadWordIn(p, castle_word, sizeof castle_word);
    p = ReadWordIn(p, ep_word, sizeof ep_word);
    p = ReadWordIn(p, fifty_word, sizeof fifty_word);
    ReadWordIn(p, move_word, sizeof move_word);

    side = (side_word[0] == 'w' || !side_word[0]) ? WHITE : BLACK;
    castle = ReadCastling(castle_word);
    ep = ReadEnPassant(ep_word);
    fifty = ReadCount(fifty_word, 0, 0, 10000);
    // The full-move number only sets the game's move count; no records exist below it.
    hply = ReadCount(move_word, 1, 1, 100000) - 1;
    EndSetup();
}

int LoadFen(const char* name) {
    NewGame(1);
    ClearBoard();
    EndSetup();
    std::FILE* f = OpenInputFile(name, "r", Report::ALL);
    if (!f) return 0;
    char text[FEN_READ_BYTES + 1];
    std::size_t n = std::fread(text, 1, FEN_READ_BYTES, f);
    text[n] = 0;
    const bool failed = ReadFailed(f, name);
    std::fclose(f);
    if (failed) return 0;
    LoadFenText(text);
    return 1;
}
