// The one table of searchers: the only file that names both, so neither room knows the other.
#include "board/board.h"
#include "search/classic/classic_go.h"
#include "search/classic/tt.h"
#include "search/classic/tt_admin.h"
#include "search/searcher.h"
#include "search/strong/strong.h"
#include "search/strong/strong_go.h"
#include "search/strong/strong_tt.h"

const std::array<Searcher, 2> searchers = {{
    {"classic", ClassicGo, ClassicThink, ClassicNewGame, ClearTT, ResizeTT, HashFull},
    {"strong", StrongGo, ThinkStrong, StrongNewGame, ClearStrongSearch, ResizeStrong, StrongHashfull},
}};

namespace {

// A new game (NewGame(1) from the console's and xboard's new) starts the active searcher's
// new game. Set before main, so every program that links the searchers has it.
[[maybe_unused]] const bool new_game_hooked = [] {
    clear_tt_hook = [] { ActiveSearcher().new_game(); };
    return true;
}();

}  // namespace
