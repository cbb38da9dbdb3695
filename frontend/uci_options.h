// The options a UCI interface can set, as one table: each row prints its own option line and
// takes its own setoption value.
#pragma once
#include <string>

// The rows write the fields of `settings` (settings/settings.h) that the ini's keys of the same
// meaning write; the engine's values at start-up (the ini's table size and book) are the defaults.
void InitUciSettings();
void PrintUciOptions();
// `line` is the whole setoption line. Unknown names and unusable values are reported as info
// strings and change nothing.
void SetUciOption(const std::string& line);
