// Book file bytes: sizing, loading, probing and the legality test of whatever moves they hold,
// in a handful of positions, and the think driver playing the book's choice.
#include "book/own/probe.h"
#include "frontend/fen.h"
#include "fuzz/harness.h"

// The header and 256 records: more than any position here has, and far more than the 64 the
// legality pass walks.
KH_FUZZ_MAX_LEN(4119)

namespace {

// Probes the loaded book in one position and tests the legality of its first records there;
// `think` also lets the think driver play the book's choice.
void TryPosition(const char* fen, bool think) {
    fuzz::SetPosition(fen);
    fuzz::CheckPosition();
    (void)ProbeBook();
    fuzz::CheckPosition();
    for (int i = 0; i < book_size && i < 64; ++i) {
        const int legal = IsLegalMove(book[i].move);
        fuzz::CheckPosition();
        if (legal) {
            if (!MakeMove(MoveFromId(book[i].move))) fuzz::Fail("IsLegalMove accepted what MakeMove refuses");
            ply = 0;
            fuzz::CheckPosition();
            TakeBack();
            ply = 0;
            fuzz::CheckPosition();
        }
    }
    if (!think) return;
    const std::uint32_t move = Think(THINK_XBOARD);
    fuzz::CheckPosition();
    if (move != 0) {
        if (!MakeMove(MoveFromId(move))) fuzz::Fail("think chose a move MakeMove refuses");
        ply = 0;
        fuzz::CheckPosition();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::StartUp();
    fuzz::Reset();
    const std::string name = fuzz::ScratchFile("fuzz.khv");
    if (!fuzz::WriteFile(name, data, size)) return 0;
    const int entries = BookFileEntries(name.c_str());
    // Too short to hold a record: start-up refuses such a book with exit code 1 by design.
    if (entries < 0) return 0;
    AllocBook(name.c_str());
    if (book_size != entries) fuzz::Fail("book size differs from BookFileEntries");
    LoadBook(name.c_str());
    for (const char* fen : fuzz::BOOK_POSITIONS) {
        // The think driver only where the book can answer: the search itself is not under test.
        TryPosition(fen, fen == nullptr || fen == fuzz::BOOK_POSITIONS[1]);
    }
    TryPosition("8/8/8/8/8/8/8/8 b - - 0 1", false);  // no pieces at all
    AllocBook("no-such-book.khv");
    return 0;
}
