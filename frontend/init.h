// Start-up and the configuration file.
#pragma once
#include <array>

inline constexpr const char* INI_FILE_NAME = "kestrelhaven_5_00.ini";
inline constexpr const char* DEFAULT_BOOK_FILE = "iccf10k.khv";
inline constexpr int INI_KEY_SIZE = 40;
inline constexpr int INI_VALUE_SIZE = 256;

extern std::array<char, 40> book_file_name;  // written by SetIniKey during start-up

void SetIniKey(const char* key, const char* value, int use_default);
void ReadIniFile(const char* name);
void InitEngine();
