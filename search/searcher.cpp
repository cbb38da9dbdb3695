#include "search/searcher.h"

#include <cctype>

#include "search/abort.h"
#include "search/classic/classic_go.h"
#include "search/strong/strong_go.h"

const std::array<Searcher, 2> searchers = {{
    {"strong", StrongGo, StrongNewGame},
    {"classic", ClassicGo, ClassicNewGame},
}};

namespace {

bool SameName(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
    return *a == *b;
}

}  // namespace

const Searcher* FindSearcher(const char* name) {
    for (const Searcher& s : searchers)
        if (SameName(s.name, name)) return &s;
    return nullptr;
}

void RequestStop() { abort_search.store(true); }
