// Which searcher chooses the engine's moves.
#pragma once

inline constexpr int SEARCH_CLASSIC = 0;
inline constexpr int SEARCH_STRONG = 1;

extern int search_mode;  // written by the ini reader (SEARCH_MODE) and the UCI option

// Sets search_mode from its name, "classic" or "strong"; false (and no change) for any other.
bool SetSearchModeByName(const char* name);
const char* SearchModeName(int mode);
