#include "search/searcher.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <thread>

namespace {

bool SameName(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
    return *a == *b;
}

// Any value but the strong searcher's reads as the classic one, the default.
int Clean(int mode) { return mode == SEARCH_STRONG ? SEARCH_STRONG : SEARCH_CLASSIC; }

std::atomic<int> threads_setting{1};  // a driver may set it while a search runs

bool NoLoader(const std::string&, std::string& why) {
    why = "no searcher of this program evaluates with a network";
    return false;
}

}  // namespace

const Searcher* TableSearcher() {
    for (const Searcher& s : searchers)
        if (s.print_table_stats) return &s;
    return nullptr;
}

const Searcher& Chess960Searcher() {
    if (ActiveSearcher().plays_chess960) return ActiveSearcher();
    for (const Searcher& s : searchers)
        if (s.plays_chess960) return s;
    return ActiveSearcher();
}

const Searcher* ExplainingSearcher() {
    for (const Searcher& s : searchers)
        if (s.explain) return &s;
    return nullptr;
}

const Searcher& ActiveSearcher() { return searchers[std::size_t(Clean(settings.search_mode))]; }

const Searcher* FindSearcher(const char* name) {
    for (const Searcher& s : searchers)
        if (SameName(s.name, name)) return &s;
    return nullptr;
}

bool SetSearchModeByName(const char* name) {
    for (std::size_t i = 0; i < searchers.size(); ++i) {
        if (std::strcmp(name, searchers[i].name) != 0) continue;
        settings.search_mode = int(i);
        return true;
    }
    return false;
}

const char* SearchModeName(int mode) { return searchers[std::size_t(Clean(mode))].name; }

void RequestStop() { abort_search.store(true); }

std::atomic<bool> abort_search{false};

int MaxSearchThreads() { return std::max(1, int(std::thread::hardware_concurrency())); }
void SetSearchThreads(int threads) { threads_setting.store(std::clamp(threads, 1, MaxSearchThreads())); }
int SearchThreads() { return threads_setting.load(); }

bool (*load_network_file)(const std::string& path, std::string& why) = NoLoader;

std::string (*network_in_use)() = [] { return std::string(); };

TableCensus (*load_endgame_tables)(const std::string& paths) = [](const std::string&) { return TableCensus{}; };

std::vector<std::string> (*take_table_complaints)() = [] { return std::vector<std::string>(); };
