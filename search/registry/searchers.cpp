// The one table of searchers: the only file that names both, so neither room knows the other.
#include <string_view>

#include "board/board.h"
#include "eval/pst.h"
#include "search/classic/classic_go.h"
#include "search/classic/tt.h"
#include "search/classic/tt_admin.h"
#include "search/searcher.h"
#include "search/strong/evaluation/active_network.h"
#include "search/strong/go.h"
#include "search/strong/syzygy/tablebases.h"
#include "search/strong/table.h"
#include "search/strong/think.h"

namespace {

constexpr Searcher rows[] = {
    {"classic", ClassicGo, ClassicThink, ClassicNewGame, ClearTT, ResizeTT, HashFull, nullptr, nullptr,
     ClassicRunningNodes, AllocTT, FreeTT, PrintTTStats, ClearTTStats, DumpTT, nullptr, piece_value[PAWN]},
    {"strong", strong::Go, strong::ThinkGame, strong::NewGame, strong::ClearSearch, strong::Resize, strong::Hashfull,
     strong::Tunables, strong::ExplainEvaluation, strong::RunningNodes, nullptr, nullptr, nullptr, nullptr, nullptr,
     strong::ClearSearch, 100, true, true},
};
static_assert(std::string_view(rows[SEARCH_CLASSIC].name) == "classic" &&
                  std::string_view(rows[SEARCH_STRONG].name) == "strong",
              "search_mode's values index this table");

// The node counts of the engine's own benchmarks are the strong searcher's.
constexpr const Searcher& bench_searcher = rows[SEARCH_STRONG];

// A new game (NewGame(1) from the console's and xboard's new) starts the active searcher's
// new game, and EvalFile reaches the strong searcher's network and the Syzygy paths its table
// reader. Set before main, so every program that links the searchers has them.
[[maybe_unused]] const bool new_game_hooked = [] {
    clear_tt_hook = [] { ActiveSearcher().new_game(); };
    load_network_file = strong::LoadNetworkFile;
    network_in_use = strong::ActiveNetworkName;
    load_endgame_tables = syzygy::LoadTables;
    take_table_complaints = syzygy::TakeTableComplaints;
    return true;
}();

}  // namespace

const std::span<const Searcher> searchers = rows;

const Searcher& BenchSearcher() { return bench_searcher; }
