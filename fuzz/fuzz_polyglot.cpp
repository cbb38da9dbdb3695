// Polyglot book bytes: recognising the format, sizing and loading, the draw of a move in a few
// positions (by weight and the heaviest only), the same through the book the ini names, and the
// entries written back unchanged; and books of one entry repeated until a position's weights
// pass 2^32.
#include <algorithm>
#include <vector>

#include "book/opening_book.h"
#include "book/own/probe.h"
#include "book/polyglot/polyglot_book.h"
#include "book/polyglot/polyglot_entry.h"
#include "frontend/fen.h"
#include "fuzz/harness.h"

// 256 entries: more than any position here has.
KH_FUZZ_MAX_LEN(4096)

namespace {

// An input starting with these two bytes is a book whose first entry is repeated REPEATS times
// before the rest: weights past 2^32 in one position, which no 4 KB book can hold.
constexpr unsigned char REPEAT_MARK[2] = {0xFF, 0xFE};
constexpr int REPEATS = 65537;

// The book is built in one string kept from input to input: a megabyte taken and given back
// every time costs the sanitizer's allocator a mapping and its page faults.
const std::string& BookBytes(const std::uint8_t* data, std::size_t size) {
    static std::string book;
    const char* bytes = reinterpret_cast<const char*>(data);
    if (size < 2 + POLYGLOT_ENTRY_SIZE || std::memcmp(data, REPEAT_MARK, 2) != 0) return book.assign(bytes, size);
    book.clear();
    book.reserve(std::size_t(REPEATS) * POLYGLOT_ENTRY_SIZE + size);
    book.append(bytes + 2, POLYGLOT_ENTRY_SIZE);
    while (book.size() < std::size_t(REPEATS) * POLYGLOT_ENTRY_SIZE)
        book.append(book, 0, std::min(book.size(), std::size_t(REPEATS) * POLYGLOT_ENTRY_SIZE - book.size()));
    book.append(bytes + 2 + POLYGLOT_ENTRY_SIZE, size - 2 - POLYGLOT_ENTRY_SIZE);
    return book;
}

void CheckDraw(std::uint32_t move, int chosen, int count) {
    if ((move == 0) != (count == 0) || chosen < 0 || chosen > count || (count > 0 && chosen < 1))
        fuzz::Fail("the draw's count and choice disagree");
    if (move != 0 && !IsLegalMove(move)) fuzz::Fail("the book gave an illegal move");
    fuzz::CheckPosition();
}

void ProbeEverywhere() {
    for (const char* fen : fuzz::BOOK_POSITIONS) {
        fuzz::SetPosition(fen);
        for (bool best : {false, true}) {
            settings.best_book_move = best;
            int chosen = 0, count = 0;
            CheckDraw(DrawPolyglotMove(chosen, count), chosen, count);
            const std::uint32_t printed = ProbePolyglotBook();
            if (printed != 0 && !IsLegalMove(printed)) fuzz::Fail("the printed draw gave an illegal move");
        }
    }
    settings.best_book_move = false;
}

// A repeated book is large and the same entry over and over: it is loaded once (the reading
// and re-encoding of every entry is the small books' work, the same code at a fraction of the
// cost) and each position's weighted draw is made once, which is where a sum of its weights
// can go wrong.
void CheckRepeatedBook(const std::string& name, std::size_t size) {
    if (!LoadPolyglotBook(name.c_str())) fuzz::Fail("the repeated book does not load");
    if (polyglot_book.size() != size / POLYGLOT_ENTRY_SIZE) fuzz::Fail("a repeated book reads wrong");
    for (const char* fen : fuzz::BOOK_POSITIONS) {
        fuzz::SetPosition(fen);
        int chosen = 0, count = 0;
        CheckDraw(DrawPolyglotMove(chosen, count), chosen, count);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* raw, std::size_t raw_size) {
    fuzz::StartUp();
    fuzz::Reset();
    const std::string& book = BookBytes(raw, raw_size);
    const auto* data = reinterpret_cast<const std::uint8_t*>(book.data());
    const std::size_t size = book.size();
    const std::string name = fuzz::ScratchFile("fuzz.bin");
    if (!fuzz::WriteFile(name, data, size)) return 0;
    // Our own header (its version at offset 18) makes a file ours, whatever its name.
    const bool ours = size >= BOOK_HEADER_SIZE && std::memcmp(data + 18, BOOK_IO_VERSION, 4) == 0;
    if (IsPolyglotBookFile(name.c_str()) == ours) fuzz::Fail("the format test took one format for the other");
    if (ours) return 0;
    if (book.size() != raw_size) {
        CheckRepeatedBook(name, size);
        return 0;
    }

    std::vector<PolyglotEntry> entries;
    if (!ReadPolyglotFile(name.c_str(), entries)) fuzz::Fail("a readable file reads as no book");
    if (entries.size() != size / POLYGLOT_ENTRY_SIZE) fuzz::Fail("entry count");
    for (std::size_t i = 0; i < entries.size(); ++i) {
        unsigned char bytes[POLYGLOT_ENTRY_SIZE];
        EncodePolyglotEntry(entries[i], bytes);
        if (std::memcmp(bytes, data + i * POLYGLOT_ENTRY_SIZE, POLYGLOT_ENTRY_SIZE) != 0)
            fuzz::Fail("an entry does not encode back to its bytes");
    }
    const std::string copy = fuzz::ScratchFile("copy.bin");
    if (!WritePolyglotFile(copy.c_str(), entries)) fuzz::Fail("the entries cannot be written");
    std::string written;
    if (!fuzz::ReadFile(copy, written) ||
        written != std::string(reinterpret_cast<const char*>(data), entries.size() * POLYGLOT_ENTRY_SIZE))
        fuzz::Fail("the entries written differ from those read");

    AllocPolyglotBook(name.c_str());
    if (!LoadPolyglotBook(name.c_str())) fuzz::Fail("the polyglot book does not load");
    for (std::size_t i = 1; i < polyglot_book.size(); ++i)
        if (polyglot_book[i - 1].key > polyglot_book[i].key) fuzz::Fail("the loaded book is not sorted by key");
    ProbeEverywhere();

    // The same file as the configured book, in start-up's order.
    AllocOpeningBook(name.c_str());
    if (!polyglot_book_active) fuzz::Fail("the configured .bin book is not taken for a polyglot book");
    (void)LoadOpeningBook(name.c_str());
    for (const char* fen : fuzz::BOOK_POSITIONS) {
        fuzz::SetPosition(fen);
        const std::uint32_t move = ProbeOpeningBook();
        if (move != 0 && !IsLegalMove(move)) fuzz::Fail("the configured book gave an illegal move");
        fuzz::CheckPosition();
    }
    AllocOpeningBook("no-such-book.khv");
    return 0;
}
