// Where the engine finds its own files, the ini and the book: the current folder first, then
// the folder of the executable, then the installed data folder beside it, so that an engine
// started from anywhere (a GUI's folder, the installed bin/) still has its settings and book.
#pragma once
#include <string>

// The installed data folder, relative to the executable's folder (cmake --install puts the
// binary in bin/ and the files in share/kestrelhaven/).
inline constexpr const char* INSTALLED_DATA_DIR = "../share/kestrelhaven";

// The path of the first place that has something called `name`; `name` itself when no place
// has it, or when it is an absolute path.
std::string FindDataFile(const char* name);
