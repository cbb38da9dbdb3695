// The opening-book file: a 23-byte version header followed by 16-byte position-move records.
#pragma once
#include <cstdint>
#include <cstdio>

// One record, the same 16 bytes on disk and in memory. Records are neither sorted nor merged:
// a move stored k times was played in k source games, and that repetition is its weight.
struct BookEntry {
    std::uint64_t key;       // position key before the move
    std::uint32_t move;      // the move's packed id
    std::uint32_t reserved;  // written as 0, read by nobody
};
static_assert(sizeof(BookEntry) == 16, "book files are read and sized in 16-byte records");

inline constexpr char BOOK_IO_VERSION[] = "3.00";
inline constexpr int BOOK_HEADER_SIZE = 23;  // "[Book IO Version: 3.00]", no terminator
inline constexpr int BOOK_ENTRY_SIZE = 16;

extern BookEntry* book;  // written by AllocBook, LoadBook, FreeBook and SwitchBook; read by ProbeBook
extern int book_size;
extern float book_footprint_mb;

// The length in bytes of the book file called `name`, found where start-up finds it (either
// format's); -1 when no such regular file opens or it cannot seek.
long BookFileLength(const char* name);
// Records a file of `length` bytes holds: length / 16 - 1, so 23 + 16n bytes give n, and a file
// shorter than 16 bytes -1.
constexpr long long BookRecords(long long length) { return length / BOOK_ENTRY_SIZE - 1; }
// BookRecords of the named file. A missing file, one that cannot seek or an empty name gives 1,
// a file shorter than 16 bytes -1, and so does a file whose count would not fit an int
// (AllocBook turns both into its failure).
int BookFileEntries(const char* name);

// What reading a book file of our format came to; each caller says it in its own words.
enum class BookRead {
    LOADED,
    NO_HEADER,      // shorter than the header (or, sized by its length, than a record)
    OTHER_VERSION,  // a header of another IO version than BOOK_IO_VERSION
    TOO_LARGE,      // more records than a book held in memory may have
    NO_MEMORY,
};
// Reads the header at the start of `f`. Only the version is checked, so a header with another
// title but the same format reads.
BookRead ReadBookHeader(std::FILE* f);
// The one reader of our format, `f` open at its start: the header, then up to `slots` records
// into `into`, a book already sized (start-up prints the size before the file is read); slots
// past the file's end keep their zeros. A read that fails part-way keeps what was read: the
// caller asks ReadFailed.
BookRead ReadBookInto(std::FILE* f, BookEntry* into, int slots);
// The same into a book of as many records as the file's length promises, allocated once the
// header is good: `entries` (calloc'd, the caller takes them) and `count`, which stay nullptr
// and 0 on every failure.
BookRead ReadBookFile(std::FILE* f, BookEntry*& entries, int& count);
// Sizes and zero-fills `book` for the named file and prints its size. On failure it prints
// the message and ends the program with exit code 1.
void AllocBook(const char* name);
// 1 when the file's records were read into `book`, 0 otherwise.
int LoadBook(const char* name);

// True when the play binary carries a copy of the book called `name` (the default book,
// book/files/embedded.h) and no place has a file of that name: start-up then sizes and loads
// that copy instead, with these two, which print what AllocBook and LoadBook print, after a
// line saying where the book comes from.
bool EmbeddedBookStandsIn(const char* name);
void AllocEmbeddedBook(const char* name);
int LoadEmbeddedBook(const char* name);
void FreeBook();

// Little-endian, field by field, so the file does not depend on the host's byte order.
bool WriteBookHeader(std::FILE* out);
bool WriteBookEntry(std::FILE* out, const BookEntry& entry);
bool ReadBookEntry(std::FILE* in, BookEntry& entry);
