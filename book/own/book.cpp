#include "book/own/book.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "book/files/data_files.h"
#include "book/files/embedded.h"
#include "book/files/input_file.h"
#include "book/own/probe.h"

BookEntry* book = nullptr;
int book_size = 0;
float book_footprint_mb = 0.0f;

namespace {

void PutLe(unsigned char* p, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) p[i] = static_cast<unsigned char>(value >> (8 * i));
}

std::uint64_t GetLe(const unsigned char* p, int bytes) {
    std::uint64_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = value << 8 | p[i];
    return value;
}

// Up to `slots` records from where `f` stands, until the file ends or a read fails.
void ReadRecords(std::FILE* f, BookEntry* into, int slots) {
    for (int i = 0; i < slots && ReadBookEntry(f, into[i]); ++i) {
    }
}

}  // namespace

bool WriteBookHeader(std::FILE* out) {
    char header[BOOK_HEADER_SIZE + 1];
    std::snprintf(header, sizeof header, "[Book IO Version: %s]", BOOK_IO_VERSION);
    return std::fwrite(header, 1, BOOK_HEADER_SIZE, out) == BOOK_HEADER_SIZE;
}

bool WriteBookEntry(std::FILE* out, const BookEntry& entry) {
    unsigned char bytes[BOOK_ENTRY_SIZE];
    PutLe(bytes, entry.key, 8);
    PutLe(bytes + 8, entry.move, 4);
    PutLe(bytes + 12, entry.reserved, 4);
    return std::fwrite(bytes, 1, BOOK_ENTRY_SIZE, out) == BOOK_ENTRY_SIZE;
}

bool ReadBookEntry(std::FILE* in, BookEntry& entry) {
    unsigned char bytes[BOOK_ENTRY_SIZE];
    if (std::fread(bytes, 1, BOOK_ENTRY_SIZE, in) != BOOK_ENTRY_SIZE) return false;
    entry.key = GetLe(bytes, 8);
    entry.move = static_cast<std::uint32_t>(GetLe(bytes + 8, 4));
    entry.reserved = static_cast<std::uint32_t>(GetLe(bytes + 12, 4));
    return true;
}

long BookFileLength(const char* name) {
    // The loaders say what is wrong with the file; here it only counts as not there.
    std::FILE* f = OpenInputFile(FindDataFile(name).c_str(), "rb", Report::QUIET);
    if (!f) return -1;
    const long length = FileLength(f);
    std::fclose(f);
    return length;
}

int BookFileEntries(const char* name) {
    if (!name || !name[0]) return 1;
    const long length = BookFileLength(name);
    if (length < 0) return 1;  // not there or not seekable: treated alike
    const long long entries = BookRecords(length);
    return entries > INT_MAX ? -1 : static_cast<int>(entries);
}

BookRead ReadBookHeader(std::FILE* f) {
    char header[BOOK_HEADER_SIZE];
    if (std::fread(header, 1, BOOK_HEADER_SIZE, f) != BOOK_HEADER_SIZE) return BookRead::NO_HEADER;
    return std::memcmp(header + 18, BOOK_IO_VERSION, 4) == 0 ? BookRead::LOADED : BookRead::OTHER_VERSION;
}

BookRead ReadBookInto(std::FILE* f, BookEntry* into, int slots) {
    const BookRead header = ReadBookHeader(f);
    if (header == BookRead::LOADED) ReadRecords(f, into, slots);
    return header;
}

BookRead ReadBookFile(std::FILE* f, BookEntry*& entries, int& count) {
    entries = nullptr;
    count = 0;
    const long length = FileLength(f);
    const long long records = length < 0 ? -1 : BookRecords(length);
    if (records < 0) return BookRead::NO_HEADER;
    // The header is judged before a byte is allocated: a large file of another kind is refused
    // for what it is.
    const BookRead header = ReadBookHeader(f);
    if (header != BookRead::LOADED) return header;
    // Indexed by int, in bytes too.
    if (records > INT_MAX / BOOK_ENTRY_SIZE) return BookRead::TOO_LARGE;
    BookEntry* read = nullptr;
    if (records > 0 && !(read = static_cast<BookEntry*>(std::calloc(std::size_t(records), sizeof(BookEntry)))))
        return BookRead::NO_MEMORY;
    ReadRecords(f, read, int(records));
    entries = read;
    count = int(records);
    return BookRead::LOADED;
}

namespace {

void AllocEntries(int entries) {
    // A second allocation (the tests make several) replaces the first instead of leaking it.
    std::free(book);
    book = nullptr;
    book_size = entries;
    book_footprint_mb = static_cast<float>(book_size) * 16.0f / 1000000.0f;
    // Zero-filled, so every slot the file does not fill has key 0 and ends a probe's scan.
    if (book_size > 0)
        book = static_cast<BookEntry*>(std::calloc(static_cast<std::size_t>(book_size), sizeof(BookEntry)));
    if (book_size < 0 || (book_size > 0 && !book)) {
        std::printf("Opening book memory allocation failed!!!\n");
        std::exit(1);
    }
    std::printf("Openning book memory allocated.\n");
    std::printf("Book size: %d\tBook memory footprint: %.2f MB\n", book_size, static_cast<double>(book_footprint_mb));
}

// Reads an open book into the slots AllocEntries gave, closes it and says how it went; `path`
// names the file in a report of a failed read.
int LoadFrom(std::FILE* f, const char* name, const char* path) {
    const BookRead read = ReadBookInto(f, book, book ? book_size : 0);
    if (read != BookRead::LOADED) {
        std::fclose(f);
        if (read == BookRead::OTHER_VERSION) {
            std::printf("Cannot read book file %s. The format is not supported by this version of Kestrelhaven.\n",
                        name);
            std::printf("Please provide a book with IO version: %s\n\n", BOOK_IO_VERSION);
        }
        return 0;
    }
    ReadFailed(f, path);
    std::fclose(f);
    IndexBook();
    std::printf("Opening book %s loaded!\n", name);
    return 1;
}

}  // namespace

void AllocBook(const char* name) { AllocEntries(BookFileEntries(name)); }

int LoadBook(const char* name) {
    const std::string path = FindDataFile(name);
    std::FILE* f = OpenInputFile(path.c_str(), "rb", Report::UNUSUAL);
    if (!f) {
        std::printf("Book file %s not found.\n", name);
        return 0;
    }
    return LoadFrom(f, name, path.c_str());
}

bool EmbeddedBookStandsIn(const char* name) {
    if (!embedded_book.bytes || !embedded_book.name || std::strcmp(name, embedded_book.name) != 0) return false;
    std::FILE* f = OpenInputFile(FindDataFile(name).c_str(), "rb", Report::QUIET);
    if (!f) return true;
    std::fclose(f);
    return false;
}

void AllocEmbeddedBook(const char* name) {
    std::printf("Using the copy of %s built into the engine.\n", name);
    const long long entries = BookRecords(static_cast<long long>(embedded_book.size));
    AllocEntries(entries > INT_MAX ? -1 : int(entries));
}

int LoadEmbeddedBook(const char* name) {
    std::FILE* f = OpenEmbeddedFile(embedded_book);
    if (!f) {
        std::printf("The copy of %s built into the engine cannot be read.\n", name);
        return 0;
    }
    return LoadFrom(f, name, name);
}

void FreeBook() {
    std::free(book);
    book = nullptr;
    book_size = 0;
    IndexBook();
    std::printf("Book memory freed.\n");
}
