#include "book/switch.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

void InstallOwn(BookEntry* entries, int count) {
    std::free(book);
    book = entries;
    book_size = count;
    book_footprint_mb = static_cast<float>(count) * 16.0f / 1000000.0f;
    IndexBook();
    polyglot_book.clear();
    polyglot_book_active = false;
}

// Records the file's length promises, counted as AllocBook counts them; -1 when unknown.
long RecordCount(std::FILE* f) {
    const long length = FileLength(f);
    return length < 0 ? -1 : length / BOOK_ENTRY_SIZE - 1;
}

bool LoadOwn(const std::string& path, std::string& why) {
    // Only a regular file, as at start-up: a FIFO would block the interface's loop for ever.
    File file{OpenInputFile(path.c_str(), "rb", Report::QUIET)};
    if (!file.f) return why = "cannot open " + path, false;
    char header[BOOK_HEADER_SIZE];
    const long count = RecordCount(file.f);
    if (count < 0 || std::fread(header, 1, BOOK_HEADER_SIZE, file.f) != BOOK_HEADER_SIZE)
        return why = path + " is not a book file", false;
    if (std::memcmp(header + 18, BOOK_IO_VERSION, 4) != 0)
        return why = path + " is neither a polyglot book nor a book of IO version " + BOOK_IO_VERSION, false;
    if (count > 0x7fffffff / BOOK_ENTRY_SIZE) return why = path + " is too large", false;
    auto* entries = count > 0 ? static_cast<BookEntry*>(std::calloc(std::size_t(count), sizeof(BookEntry))) : nullptr;
    if (count > 0 && !entries) return why = "no memory for " + path, false;
    for (long i = 0; i < count && ReadBookEntry(file.f, entries[i]); ++i) {
    }
    InstallOwn(entries, int(count));
    return true;
}

bool LoadPolyglot(const std::string& path, std::string& why) {
    std::vector<PolyglotEntry> entries;
    std::string reason;
    if (!ReadPolyglotFile(path.c_str(), entries, &reason))
        return why = "cannot read " + path + (reason.empty() ? "" : ": " + reason), false;
    // A book edited by hand may have lost its order; the binary search needs it back.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const PolyglotEntry& a, const PolyglotEntry& b) { return a.key < b.key; });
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
