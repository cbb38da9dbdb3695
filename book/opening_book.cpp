/*
 * Sends each book call to the polyglot code or to our own format's by one flag. AllocOpeningBook
 * sets that flag, so it must run before a load, probe or draw for the same book.
 */
#include "book/opening_book.h"

#include "book/own/book.h"
#include "book/own/probe.h"
#include "book/polyglot/polyglot_book.h"

bool polyglot_book_active = false;

void AllocOpeningBook(const char* name) {
    // A null name skips the test and goes to AllocBook, which gives it one slot.
    polyglot_book_active = name && IsPolyglotBookFile(name);
    if (polyglot_book_active)
        AllocPolyglotBook(name);
    else
        AllocBook(name);
}

int LoadOpeningBook(const char* name) { return polyglot_book_active ? LoadPolyglotBook(name) : LoadBook(name); }

std::uint32_t ProbeOpeningBook() { return polyglot_book_active ? ProbePolyglotBook() : ProbeBook(); }

std::uint32_t DrawOpeningBookMove(int& chosen, int& count) {
    return polyglot_book_active ? DrawPolyglotMove(chosen, count) : DrawBookMove(chosen, count);
}
