#include "frontend/init.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "board/board.h"
#include "board/offsets.h"
#include "board/random.h"
#include "board/ticks.h"
#include "board/zobrist.h"
#include "book/files/data_files.h"
#include "book/files/embedded.h"
#include "book/files/input_file.h"
#include "book/opening_book.h"
#include "book/own/book.h"
#include "book/polyglot/polyglot_book.h"
#include "frontend/input.h"
#include "search/searcher.h"

namespace {

// Like atoi, but a number too large for an int saturates instead of being undefined.
int LeadingInt(const char* text) {
    return int(std::clamp<long long>(std::strtoll(text, nullptr, 10), INT_MIN, INT_MAX));
}

// One row per key, each writing its field of the settings; `value` is nullptr for the default.
struct IniKey {
    const char* key;
    void (*set)(const char* value);
};

constexpr IniKey ini_keys[] = {
    {"TRANSPOSITION_TABLE_MEMORY_MB",
     [](const char* value) { settings.table_mb = value ? LeadingInt(value) : DEFAULT_TABLE_MB; }},
    // A name of any length: a book in a deep folder must not be cut to another file's name.
    {"OPENING_BOOK_FILENAME", [](const char* value) { settings.book_file = value ? value : DEFAULT_BOOK_FILE; }},
    // Only polyglot books carry weights; our own book draws by repetition whatever this says.
    {"BOOK_BEST_MOVE_ONLY", [](const char* value) { settings.best_book_move = value && LeadingInt(value) != 0; }},
    // An unknown name keeps the classic search, like a missing key.
    {"SEARCH_MODE",
     [](const char* value) {
         if (!value || !SetSearchModeByName(value)) settings.search_mode = SEARCH_CLASSIC;
     }},
    // The strong searcher's threads; the classic search has one.
    {"SEARCH_THREADS", [](const char* value) { SetSearchThreads(value ? LeadingInt(value) : 1); }},
    // A rating for the strong searcher to play at, for xboard users (UCI has its own options);
    // 0, a missing key or no number plays at full strength.
    {"STRENGTH_ELO",
     [](const char* value) {
         const int elo = value ? LeadingInt(value) : 0;
         settings.limit_strength = elo > 0;
         settings.strength_elo = elo > 0 ? std::clamp(elo, STRENGTH_ELO_MIN, STRENGTH_ELO_MAX) : STRENGTH_ELO_MAX;
     }},
    // The folders of Syzygy endgame tables for the strong searcher (':'-separated, ';' on
    // Windows); a missing key means none. Found quietly: xboard has no place for the count.
    {"SYZYGY_PATH",
     [](const char* value) {
         settings.syzygy_path = value ? value : "";
         load_endgame_tables(settings.syzygy_path);
     }},
};

}  // namespace

void SetIniKey(const char* key, const char* value, int use_default) {
    for (const IniKey& k : ini_keys)
        if (std::strcmp(key, k.key) == 0) k.set(use_default ? nullptr : value);
}

namespace {

// Every "#" starts an entry of two words, key and value; the keys absent from the file take
// their defaults. Closes the file; `path` names it in a report of a failed read.
void ReadIniEntries(std::FILE* f, const char* path) {
    std::array<bool, std::size(ini_keys)> found{};
    char key[INI_KEY_SIZE];
    std::string value;
    for (int c = std::fgetc(f); c != EOF; c = std::fgetc(f)) {
        if (c != '#') continue;
        // A "#" without two words after it before the end of the file sets nothing. The value
        // is taken whole, however long.
        if (!ReadWordFrom(f, key, sizeof key) || !ReadWordFrom(f, value)) break;
        for (std::size_t i = 0; i < std::size(ini_keys); ++i) {
            if (std::strcmp(key, ini_keys[i].key) != 0) continue;
            ini_keys[i].set(value.c_str());
            found[i] = true;
            break;
        }
    }
    ReadFailed(f, path);
    for (std::size_t i = 0; i < std::size(ini_keys); ++i)
        if (!found[i]) ini_keys[i].set(nullptr);
    std::fclose(f);
}

}  // namespace

// Without a file anywhere, the play binary reads the settings built into it (the ini it was
// built with), so that an engine copied alone runs as its own folder would have it run.
void ReadIniFile(const char* name) {
    const std::string path = FindDataFile(name);
    if (std::FILE* f = OpenInputFile(path.c_str(), "r", Report::UNUSUAL)) {
        std::printf("%s found. Loading engine attributes.\n", name);
        ReadIniEntries(f, path.c_str());
    } else if (std::FILE* built_in = OpenEmbeddedFile(embedded_ini)) {
        std::printf("No %s file found - using the settings built into the engine.\n", name);
        ReadIniEntries(built_in, name);
    } else {
        std::printf("No %s file found - setting INI keys to default values.\n", name);
        for (const IniKey& k : ini_keys) k.set(nullptr);
    }
}

void InitEngine() {
    ReadIniFile(INI_FILE_NAME);
    // Freed at exit in the reverse order: the book first, then the tables.
    for (const Searcher& s : searchers)
        if (s.free_table) std::atexit(s.free_table);
    std::atexit(FreeBook);
    for (const Searcher& s : searchers)
        if (s.allocate) s.allocate();
    const bool built_in_book = EmbeddedBookStandsIn(settings.book_file.c_str());
    if (built_in_book)
        AllocEmbeddedBook(settings.book_file.c_str());
    else
        AllocOpeningBook(settings.book_file.c_str());
    side = WHITE;
    xside = BLACK;
    ep = NO_SQUARE;
    castle = 15;
    InitMoveTables();
    InitZobrist();
    NewGame(1);
    if (built_in_book)
        LoadEmbeddedBook(settings.book_file.c_str());
    else
        LoadOpeningBook(settings.book_file.c_str());
    SeedRand(GetTicks());
}
