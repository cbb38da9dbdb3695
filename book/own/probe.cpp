#include "book/own/probe.h"

#include <cstdio>

#include "board/board.h"
#include "board/movegen.h"
#include "board/random.h"
#include "book/own/book.h"

namespace {

bool SameMove(Move listed, Move m) {
    if (listed.from != m.from || listed.to != m.to || listed.bits != m.bits) return false;
    return !(m.bits & MOVE_PROMOTION) || listed.promote == m.promote;
}

// The generator's lists are the only moves MakeMove may be given: it trusts its input, and a
// forged id (a piece that is not there, a rook jump) would corrupt the board and its key.
bool IsGenerated(Move m) {
    GenMoves();
    for (int i = first_move[ply]; i < first_move[ply + 1]; ++i)
        if (SameMove(move_stack[i].move, m)) return true;
    return false;
}

}  // namespace

std::uint32_t DrawBookMove(int& chosen, int& count) {
    chosen = count = 0;
    if (book_size <= 0 || !book) return 0;
    for (int i = 0; i < book_size; ++i) {
        if (book[i].key == hash) ++count;
        if (book[i].key == 0) break;
    }
    if (count == 0) return 0;
    const int r = Rand() % count;
    chosen = r + 1;
    // Unlike the count, this scan does not stop at a zero key; the count keeps it in front
    // of the first zero slot anyway.
    int seen = 0;
    for (int i = 0; i < book_size; ++i)
        if (book[i].key == hash && seen++ == r) return book[i].move;
    return 0;
}

std::uint32_t ProbeBook() {
    int chosen = 0, count = 0;
    const std::uint32_t move = DrawBookMove(chosen, count);
    if (count) std::printf("Choosing move %i from %i possible moves in book.\n", chosen, count);
    return move;
}

int IsLegalMove(std::uint32_t id) {
    const Move m = MoveFromId(id);
    if (id == 0 || HistRoom() <= 0 || !IsGenerated(m)) return 0;
    if (!MakeMove(m)) return 0;
    TakeBack();
    return 1;
}
