/*
 * Swaps the engine's book while it runs. SwitchBook picks a loader by the kind of file, and the
 * loader reads everything into locals before InstallOwn touches the shared book variables, which
 * is why a failed load leaves the current book in place.
 */
#include "book/switch.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "book/files/data_files.h"
#include "book/files/input_file.h"
#include "book/opening_book.h"
#include "book/own/book.h"
#include "book/own/probe.h"
#include "book/polyglot/polyglot_book.h"

namespace {

struct File {
    std::FILE* f;
    ~File() {
        if (f) std::fclose(f);
    }
};

// Takes ownership of `entries`, which the next call releases with std::free, so they must come
// from malloc or be null. Both kinds of book are dropped here, so the two are never active
// together.
void InstallOwn(BookEntry* entries, int count) {
    std::free(book);
    book = entries;
    book_size = count;
    book_footprint_mb = static_cast<float>(count) * 16.0f / 1000000.0f;
    IndexBook();
    polyglot_book.clear();
    polyglot_book_active = false;
}

bool LoadOwn(const std::string& path, std::string& why) {
    // Only a regular file, as at start-up: a FIFO would block the interface's loop for ever.
    File file{OpenInputFile(path.c_str(), "rb", Report::QUIET)};
    if (!file.f) return why = "cannot open " + path, false;
    BookEntry* entries = nullptr;
    int count = 0;
    // Every outcome but LOADED returns before InstallOwn; NO_MEMORY leaves the switch for the last
    // return.
    switch (ReadBookFile(file.f, entries, count)) {
        case BookRead::LOADED: InstallOwn(entries, count); return true;
        case BookRead::NO_HEADER: return why = path + " is not a book file", false;
        case BookRead::OTHER_VERSION:
            return why = path + " is neither a polyglot book nor a book of IO version " + BOOK_IO_VERSION, false;
        case BookRead::TOO_LARGE: return why = path + " is too large", false;
        case BookRead::NO_MEMORY: break;
    }
    return why = "no memory for " + path, false;
}

bool LoadPolyglot(const std::string& path, std::string& why) {
    File file{OpenInputFile(path.c_str(), "rb", Report::ALL)};
    std::vector<PolyglotEntry> entries;
    std::string reason = file.f ? "" : RegularFileProblem(path.c_str());
    if (!file.f || !ReadPolyglotBook(file.f, path.c_str(), entries, &reason))
        return why = "cannot read " + path + (reason.empty() ? "" : ": " + reason), false;
    // Must come before the two assignments below, because it empties polyglot_book and clears the
    // active flag.
    InstallOwn(nullptr, 0);
    polyglot_book = std::move(entries);
    polyglot_book_active = true;
    return true;
}

}  // namespace

bool SwitchBook(const std::string& name, std::string& why) {
    if (name.empty()) {
        InstallOwn(nullptr, 0);
        return true;
    }
    const std::string path = FindDataFile(name.c_str());
    return IsPolyglotBookFile(path.c_str()) ? LoadPolyglot(path, why) : LoadOwn(path, why);
}
