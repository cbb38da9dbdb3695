#include "search/mode.h"

#include <array>
#include <cstring>

int search_mode = SEARCH_CLASSIC;

namespace {

constexpr std::array<const char*, 2> mode_names = {"classic", "strong"};

}  // namespace

bool SetSearchModeByName(const char* name) {
    for (std::size_t i = 0; i < mode_names.size(); ++i) {
        if (std::strcmp(name, mode_names[i]) != 0) continue;
        search_mode = int(i);
        return true;
    }
    return false;
}

const char* SearchModeName(int mode) { return mode_names[mode == SEARCH_STRONG ? 1 : 0]; }
