#include "book/opening_book.h"

#include "book/own/book.h"
#include "book/own/probe.h"
#include "book/polyglot/polyglot_book.h"

bool polyglot_book_active = false;

namespace {

// What each format does for the configured book: the one place the format is told apart.
struct BookFormat {
    void (*alloc)(const char* name);
    int (*load)(const char* name);
    std::uint32_t (*probe)();
    std::uint32_t (*draw)(int& chosen, int& count);
};

// By polyglot_book_active: the engine's own format first, then polyglot's.
constexpr BookFormat formats[] = {
    {AllocBook, LoadBook, ProbeBook, DrawBookMove},
    {AllocPolyglotBook, LoadPolyglotBook, ProbePolyglotBook, DrawPolyglotMove},
};

const BookFormat& Active() { return formats[polyglot_book_active ? 1 : 0]; }

}  // namespace

void AllocOpeningBook(const char* name) {
    polyglot_book_active = name && IsPolyglotBookFile(name);
    Active().alloc(name);
}

int LoadOpeningBook(const char* name) { return Active().load(name); }

std::uint32_t ProbeOpeningBook() { return Active().probe(); }

std::uint32_t DrawOpeningBookMove(int& chosen, int& count) { return Active().draw(chosen, count); }
