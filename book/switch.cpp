#include "book/switch.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "book/book.h"

namespace {

struct File {
    std::FILE* f;
    ~File() {
        if (f) std::fclose(f);
    }
};

void Install(BookEntry* entries, int count) {
    std::free(book);
    book = entries;
    book_size = count;
    book_footprint_mb = static_cast<float>(count) * 16.0f / 1000000.0f;
}

// Records the file's length promises, counted as AllocBook counts them; -1 when unknown.
long RecordCount(std::FILE* f) {
    if (std::fseek(f, 0, SEEK_END) != 0) return -1;
    const long length = std::ftell(f);
    if (length < 0 || std::fseek(f, 0, SEEK_SET) != 0) return -1;
    return length / BOOK_ENTRY_SIZE - 1;
}

}  // namespace

bool SwitchBook(const std::string& name, std::string& why) {
    if (name.empty()) {
        Install(nullptr, 0);
        return true;
    }
    File file{std::fopen(name.c_str(), "rb")};
    if (!file.f) return why = "cannot open " + name, false;
    char header[BOOK_HEADER_SIZE];
    const long count = RecordCount(file.f);
    if (count < 0 || std::fread(header, 1, BOOK_HEADER_SIZE, file.f) != BOOK_HEADER_SIZE)
        return why = name + " is not a book file", false;
    if (std::memcmp(header + 18, BOOK_IO_VERSION, 4) != 0)
        return why = name + " is not a book of IO version " + BOOK_IO_VERSION, false;
    if (count > 0x7fffffff / BOOK_ENTRY_SIZE) return why = name + " is too large", false;
    auto* entries = count > 0 ? static_cast<BookEntry*>(std::calloc(std::size_t(count), sizeof(BookEntry))) : nullptr;
    if (count > 0 && !entries) return why = "no memory for " + name, false;
    for (long i = 0; i < count && ReadBookEntry(file.f, entries[i]); ++i) {
    }
    Install(entries, int(count));
    return true;
}
