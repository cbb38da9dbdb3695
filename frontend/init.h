// Start-up and the configuration file.
#pragma once
#include <string>

inline constexpr const char* INI_FILE_NAME = "kestrelhaven_5_00.ini";
inline constexpr const char* DEFAULT_BOOK_FILE = "iccf10k.khv";
inline constexpr int INI_KEY_SIZE = 40;

// Written by SetIniKey during start-up. A name of any length: a book in a deep folder must not
// be cut to another file's name.
extern std::string book_file_name;

void SetIniKey(const char* key, const char* value, int use_default);
void ReadIniFile(const char* name);
void InitEngine();
