// Start-up and the configuration file.
#pragma once

// Gives main its start-up entry point: InitEngine runs before either the bench or the console
// loop.
inline constexpr const char* INI_FILE_NAME = "kestrelhaven_5_00.ini";
inline constexpr const char* DEFAULT_BOOK_FILE = "iccf10k.khv";
inline constexpr int INI_KEY_SIZE = 40;

void SetIniKey(const char* key, const char* value, int use_default);
void ReadIniFile(const char* name);
void InitEngine();
