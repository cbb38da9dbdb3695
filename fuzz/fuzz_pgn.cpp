// Game collections through the book compiler. The book it writes must be well formed and
// replay: every record's key is the position reached so far and its move is legal there.
#include <sys/stat.h>

#include "book/fileio.h"
#include "book/probe.h"
#include "fuzz/harness.h"

namespace {

long FileLength(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? long(st.st_size) : -1;
}

void ReplayBook(int records) {
    NewGame(0);
    const std::uint64_t initial = hash;
    for (int i = 0; i < records; ++i) {
        const BookEntry& e = book[i];
        if (e.move == 0) fuzz::Fail("record with move 0");
        if (e.reserved != 0) fuzz::Fail("reserved word not 0");
        // Every game starts from the initial position; a game may also come back to it.
        if (e.key == initial) NewGame(0);
        if (e.key != hash) fuzz::Fail("record key is not the replayed position");
        if (!IsLegalMove(e.move)) fuzz::Fail("record holds an illegal move");
        MakeMove(MoveFromId(e.move));
        ply = 0;
    }
    NewGame(0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::StartUp();
    fuzz::Reset();
    // The first byte picks the ply limit, up to far beyond what the history holds.
    static const int limits[] = {20, 0, 2, 40, 799, 800, 1000, -5};
    int max_ply = 20;
    if (size > 0) {
        max_ply = limits[data[0] % 8];
        ++data;
        --size;
    }
    const std::string in = fuzz::ScratchFile("in.pgn"), out = fuzz::ScratchFile("out.khv");
    if (!fuzz::WriteFile(in, data, size)) return 0;
    if (MakeBookFromPgn(in.c_str(), out.c_str(), max_ply) != 1) fuzz::Fail("compiler failed on readable files");
    fuzz::CheckPosition();
    const long length = FileLength(out);
    if (length < BOOK_HEADER_SIZE || (length - BOOK_HEADER_SIZE) % BOOK_ENTRY_SIZE != 0) fuzz::Fail("book length");
    const int records = int((length - BOOK_HEADER_SIZE) / BOOK_ENTRY_SIZE);
    AllocBook(out.c_str());
    if (book_size != records) fuzz::Fail("book size differs from the records written");
    if (!LoadBook(out.c_str())) fuzz::Fail("the compiler's book does not load");
    ReplayBook(records);
    AllocBook("no-such-book.khv");
    fuzz::CheckPosition();
    return 0;
}
