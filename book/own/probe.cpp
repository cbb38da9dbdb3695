#include "book/own/probe.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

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

// The positions of the records a probe can find (those before the first zero key), ordered by
// key and, for one key, by position: the candidates of a key are one run of it, in the order a
// scan of the book meets them. Four bytes a record, built once per book.
struct BookIndex {
    const BookEntry* of = nullptr;
    int size = 0;
    std::vector<std::uint32_t> order;
};
BookIndex book_index;

bool IndexIsCurrent() { return book_index.of == book && book_index.size == book_size && book; }

// The run of `key` in the index.
std::pair<const std::uint32_t*, const std::uint32_t*> Run(std::uint64_t key) {
    const auto& o = book_index.order;
    const auto first =
        std::lower_bound(o.begin(), o.end(), key, [](std::uint32_t i, std::uint64_t k) { return book[i].key < k; });
    const auto last =
        std::upper_bound(first, o.end(), key, [](std::uint64_t k, std::uint32_t i) { return k < book[i].key; });
    return {o.data() + (first - o.begin()), o.data() + (last - o.begin())};
}

// The book as a scan meets it, for a book written in place since it was indexed.
std::uint32_t ScanBook(int& chosen, int& count) {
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

}  // namespace

void IndexBook() {
    book_index.of = book;
    book_index.size = book_size;
    book_index.order.clear();
    if (!book || book_size <= 0) return;
    int used = 0;
    while (used < book_size && book[used].key != 0) ++used;
    book_index.order.resize(std::size_t(used));
    for (int i = 0; i < used; ++i) book_index.order[std::size_t(i)] = std::uint32_t(i);
    std::stable_sort(book_index.order.begin(), book_index.order.end(),
                     [](std::uint32_t a, std::uint32_t b) { return book[a].key < book[b].key; });
}

// The same draw as a scan of the book makes: the count of the key's records before the first
// zero key, then the r-th of them in file order.
std::uint32_t DrawBookMove(int& chosen, int& count) {
    chosen = count = 0;
    if (book_size <= 0 || !book) return 0;
    if (!IndexIsCurrent() || hash == 0) return ScanBook(chosen, count);
    const auto [first, last] = Run(hash);
    count = int(last - first);
    if (count == 0) return 0;
    const int r = Rand() % count;
    chosen = r + 1;
    return book[first[r]].move;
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
