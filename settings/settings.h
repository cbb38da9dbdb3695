// Every setting of the engine in one object: what the ini file, the console's and xboard's
// limits and the UCI options write, and the searchers and books read. One object, so a test or
// a fuzz target saves and restores all of it in one line (`const Settings saved = settings;`).
#pragma once
#include <climits>
#include <string>

#include "board/types.h"

inline constexpr int CONSOLE_MAX_TIME = 5000;
inline constexpr int DEFAULT_TABLE_MB = 4;
// The strengths a player may ask for, in rating-list Elo; the strong searcher at full strength
// plays above the top of the range.
inline constexpr int STRENGTH_ELO_MIN = 1320;
inline constexpr int STRENGTH_ELO_MAX = 2850;
// Skill Level, the scale most GUIs offer for strength: its top is full strength, each step
// below it an even share of the rating range above.
inline constexpr int SKILL_LEVEL_MAX = 20;
constexpr int SkillLevelElo(int level) {
    return STRENGTH_ELO_MIN + (STRENGTH_ELO_MAX - STRENGTH_ELO_MIN) * level / SKILL_LEVEL_MAX;
}
// The EvalFile value that names the strong evaluation's network built into the engine.
inline constexpr const char* BUILT_IN_NETWORK = "<built-in>";

struct Settings {
    // The ini's keys; UCI's options of the same meaning write the same fields.
    int table_mb = DEFAULT_TABLE_MB;  // TRANSPOSITION_TABLE_MEMORY_MB, Hash
    std::string book_file;            // OPENING_BOOK_FILENAME, BookFile; "" for none
    bool best_book_move = false;      // BOOK_BEST_MOVE_ONLY, BestBookMove; false draws by weight
    int search_mode = 0;              // SEARCH_MODE, SearchMode: an index of the searchers
    // STRENGTH_ELO, UCI_LimitStrength and UCI_Elo: the strong searcher plays at about that
    // rating when limited, at full strength otherwise; the classic search ignores them.
    bool limit_strength = false;
    int strength_elo = STRENGTH_ELO_MAX;
    // UCI's own options.
    // Skill Level: below SKILL_LEVEL_MAX it limits as UCI_Elo does when UCI_LimitStrength is off.
    int skill_level = SKILL_LEVEL_MAX;
    bool analyse_mode = false;  // UCI_AnalyseMode: every search at full strength
    bool own_book = true;       // OwnBook; UCI starts with it off (frontend/uci_options.cpp)
    int move_overhead_ms = 30;  // Move Overhead
    int multipv = 1;            // MultiPV: the best lines each search reports
    bool show_wdl = false;      // UCI_ShowWDL: each line also gives the chances of winning, drawing and losing
    // Ponder: the interface may send go ponder; the engine ponders only when told to, so this
    // only tells it that the interface means to.
    bool ponder = false;
    // UCI_Chess960: castlings follow Chess960 rules and are written as the king taking its rook.
    bool chess960 = false;
    // UseNetwork: the strong searcher evaluates with its network rather than its hand-written terms
    // alone (the built-in network corrects them; see docs/train.md for the matches that chose it).
    bool use_network = true;
    // NetworkShare: percent of the evaluation that comes from the network when it is used; the
    // rest comes from the hand-written terms.
    int network_share = 100;
    std::string eval_file = BUILT_IN_NETWORK;  // EvalFile: where the network in use came from
    // Syzygy endgame tables, for the strong searcher. SyzygyPath (and the ini's SYZYGY_PATH):
    // the folders that hold them, "" for none; SyzygyProbeDepth: the least depth left at which
    // the search probes; Syzygy50MoveRule: a win the fifty-move rule spoils counts as a draw;
    // SyzygyProbeLimit: the most pieces a probed position may have.
    std::string syzygy_path;
    int syzygy_probe_depth = 1;
    bool syzygy_fifty_move_rule = true;
    int syzygy_probe_limit = 7;
    // The console's and xboard's limits: st, sd, time, level.
    int max_time = CONSOLE_MAX_TIME;  // budget per move in ms
    int max_depth = MAX_PLY;          // the last iteration that may start
    int fixed_depth = 0;              // set by sd for the rest of the run; time then leaves max_depth alone
    // What st and time told last (frontend/limits), for a searcher that plans its own time
    // from the clock rather than from max_time.
    int fixed_move_ms = 0;       // st: this much per move, whatever the clock says; 0 for none
    long long clock_ms = -1;     // the engine's clock from the last time line; -1 before any
    long long increment_ms = 0;  // the level's increment with it
    bool use_book = true;        // off only for fixed searches that must not depend on the book
    // The deepest iteration and the longest budget in ms any search may have, whatever was
    // asked for; only harnesses that must keep every search short lower them.
    int think_depth_cap = MAX_PLY;
    int think_time_cap = INT_MAX;
    // The most nodes one leaf's capture search may take, the same for both searchers. However
    // crowded the board, a capture search begun at a leaf of the full-width search ends after
    // this many nodes, scoring the rest of its nodes as they stand. Ordinary positions never
    // come near it (the benchmarks' largest leaves take about a thousand), but thirty queens
    // trading on every square would keep one leaf busy for days, and `go depth 1` would never
    // answer. Harnesses that search crowded boards by the thousand lower it.
    long long leaf_qnode_cap = 1LL << 16;
};

extern Settings settings;
