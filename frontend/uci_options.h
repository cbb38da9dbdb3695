// The options a UCI interface can set, as one table: each row prints its own option line and
// takes its own setoption value.
#pragma once
#include <string>

struct UciSettings {
    bool own_book;
    int move_overhead_ms;
    int hash_mb;            // the size every searcher's table takes while it is the active one
    std::string book_file;  // as the interface named it; empty for none
    // The interface may send go ponder; the engine ponders only when told to, so this only
    // tells it that the interface means to.
    bool ponder;
};
extern UciSettings uci_settings;  // written by InitUciSettings and the option rows in uci_options.cpp

// The engine's values at start-up (the ini file's table size and book) become the defaults.
void InitUciSettings();
void PrintUciOptions();
// `line` is the whole setoption line. Unknown names and unusable values are reported as info
// strings and change nothing.
void SetUciOption(const std::string& line);
