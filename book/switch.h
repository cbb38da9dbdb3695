// Replacing the loaded book while the engine runs, without start-up's messages: the engine's
// own format or a polyglot book, found where start-up finds its files.
#pragma once
#include <string>

// Loads the named book in place of the current one. An empty name leaves the engine without
// a book. On failure the current book stays and `why` says what was wrong.
bool SwitchBook(const std::string& name, std::string& why);
