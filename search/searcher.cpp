#include "search/searcher.h"

#include <cctype>
#include <cstring>

#include "search/abort.h"

namespace {

bool SameName(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
    return *a == *b;
}

// Any value but the strong searcher's reads as the classic one, the default.
int Clean(int mode) { return mode == SEARCH_STRONG ? SEARCH_STRONG : SEARCH_CLASSIC; }

}  // namespace

const Searcher& ActiveSearcher() { return searchers[std::size_t(Clean(search_mode))]; }

const Searcher* FindSearcher(const char* name) {
    for (const Searcher& s : searchers)
        if (SameName(s.name, name)) return &s;
    return nullptr;
}

bool SetSearchModeByName(const char* name) {
    for (std::size_t i = 0; i < searchers.size(); ++i) {
        if (std::strcmp(name, searchers[i].name) != 0) continue;
        search_mode = int(i);
        return true;
    }
    return false;
}

const char* SearchModeName(int mode) { return searchers[std::size_t(Clean(mode))].name; }

void RequestStop() { abort_search.store(true); }
