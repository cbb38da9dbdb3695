#include "search/result.h"

#include <array>
#include <cstdio>

#include "board/attack.h"
#include "board/board.h"
#include "board/movegen.h"

int Reps() {
    if (fifty <= 3) return 0;
    std::array<int, 64> count{};
    int c = 0, r = 0;
    // The records below the set-up point describe no move of this game.
    const int lowest = hply - fifty - 1 > hist_floor ? hply - fifty - 1 : hist_floor;
    for (int i = hply - 1; i >= lowest; --i) {
        const Move m = HistAt(i).move;
        if (++count[m.from] == 0)
            --c;
        else
            ++c;
        if (--count[m.to] == 0)
            --c;
        else
            ++c;
        if (c == 0) ++r;
    }
    return r;
}

namespace {

// Earlier positions of the reversible stretch that are the current one: the same key, so the
// same pieces on the same squares, side to move, castling rights and en passant square. The
// squares the moves touched (Reps) cannot tell a rook that gave up castling, or a queen and a
// bishop that traded squares, from a repetition; a claim must be right.
int SameKeyReps() {
    const int lowest = hply - fifty > hist_floor ? hply - fifty : hist_floor;
    int r = 0;
    for (int i = hply - 2; i >= lowest; i -= 2) r += HistAt(i).hash == hash;
    return r;
}

}  // namespace

int PrintResult() {
    // A game that has filled the history cannot record another move: it ends drawn here
    // rather than let the missing room pass for a mate or a stalemate.
    if (HistRoom() <= 0) {
        std::printf("1/2-1/2 {Draw by game length}\n");
        return 1;
    }
    if (FirstLegalMove() == 0) {
        if (!InCheck(side))
            std::printf("1/2-1/2 {-Stalemate-}\n");
        else if (side == WHITE)
            std::printf("0-1 {-Black mates-}\n");
        else
            std::printf("1-0 {-White mates-}\n");
        return 1;
    }
    // The fourth occurrence of the position draws.
    if (SameKeyReps() == 3) {
        std::printf("1/2-1/2 {Draw by repetition}\n");
        return 1;
    }
    if (fifty >= 100) {
        std::printf("1/2-1/2 {Draw by fifty move rule}\n");
        return 1;
    }
    return 0;
}
