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

// Records a file of this length holds: length / 16 - 1, so 23 + 16n bytes give n. A missing
// file or an empty name gives 1, a file shorter than 16 bytes -1, and so does a file whose
// count would not fit an int (AllocBook turns both into its failure).
int BookFileEntries(const char* name);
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
