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
#include "book/files/input_file.h"
#include "book/opening_book.h"
#include "book/own/book.h"
#include "book/polyglot/polyglot_book.h"
#include "frontend/input.h"
#include "search/classic/tt.h"
#include "search/searcher.h"
#include "search/threads.h"

std::string book_file_name;

namespace {

constexpr std::array<const char*, 5> ini_keys = {"TRANSPOSITION_TABLE_MEMORY_MB", "OPENING_BOOK_FILENAME",
                                                 "BOOK_BEST_MOVE_ONLY", "SEARCH_MODE", "SEARCH_THREADS"};

// Like atoi, but a number too large for an int saturates instead of being undefined.
int LeadingInt(const char* text) {
    return int(std::clamp<long long>(std::strtoll(text, nullptr, 10), INT_MIN, INT_MAX));
}

}  // namespace

void SetIniKey(const char* key, const char* value, int use_default) {
    if (std::strcmp(key, ini_keys[0]) == 0) {
        tt_memory_mb = use_default ? TT_DEFAULT_MB : LeadingInt(value);
    } else if (std::strcmp(key, ini_keys[1]) == 0) {
        book_file_name = use_default ? DEFAULT_BOOK_FILE : value;
    } else if (std::strcmp(key, ini_keys[2]) == 0) {
        // Only polyglot books carry weights; our own book draws by repetition whatever this says.
        book_best_move_only = !use_default && LeadingInt(value) != 0;
    } else if (std::strcmp(key, ini_keys[3]) == 0) {
        // An unknown name keeps the classic search, like a missing key.
        if (use_default || !SetSearchModeByName(value)) search_mode = SEARCH_CLASSIC;
    } else if (std::strcmp(key, ini_keys[4]) == 0) {
        // The strong searcher's threads; the classic search has one.
        SetSearchThreads(use_default ? 1 : LeadingInt(value));
    }
}

void ReadIniFile(const char* name) {
    std::array<bool, ini_keys.size()> found{};
    const std::string path = FindDataFile(name);
    std::FILE* f = OpenInputFile(path.c_str(), "r", Report::UNUSUAL);
    if (!f) {
        std::printf("No %s file found - setting INI keys to default values.\n", name);
        for (const char* key : ini_keys) SetIniKey(key, nullptr, 1);
        return;
    }
    std::printf("%s found. Loading engine attributes.\n", name);
    char key[INI_KEY_SIZE];
    std::string value;
    for (int c = std::fgetc(f); c != EOF; c = std::fgetc(f)) {
        if (c != '#') continue;
        // A "#" without two words after it before the end of the file sets nothing. The value
        // is taken whole, however long.
        if (!ReadWordFrom(f, key, sizeof key) || !ReadWordFrom(f, value)) break;
        for (std::size_t i = 0; i < ini_keys.size(); ++i) {
            if (std::strcmp(key, ini_keys[i]) != 0) continue;
            SetIniKey(key, value.c_str(), 0);
            found[i] = true;
            break;
        }
    }
    ReadFailed(f, path.c_str());
    for (std::size_t i = 0; i < ini_keys.size(); ++i)
        if (!found[i]) SetIniKey(ini_keys[i], nullptr, 1);
    std::fclose(f);
}

void InitEngine() {
    ReadIniFile(INI_FILE_NAME);
    std::atexit(FreeTT);
    std::atexit(FreeBook);
    AllocTT();
    AllocOpeningBook(book_file_name.c_str());
    side = WHITE;
    xside = BLACK;
    ep = NO_SQUARE;
    castle = 15;
    InitMoveTables();
    InitZobrist();
    NewGame(1);
    LoadOpeningBook(book_file_name.c_str());
    SeedRand(GetTicks());
}
