#include "frontend/uci_options.h"

#include <array>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "book/polyglot/polyglot_book.h"
#include "book/switch.h"
#include "frontend/init.h"
#include "frontend/input.h"
#include "frontend/tunables.h"
#include "frontend/uci_io.h"
#include "frontend/uci_position.h"
#include "platform/memory.h"
#include "search/searcher.h"

namespace {

enum OptionType { SPIN, CHECK, STRING, BUTTON, COMBO };

constexpr const char* type_names[] = {"spin", "check", "string", "button", "combo"};

struct UciOption {
    const char* name;
    OptionType type;
    int min, max;  // spin only; a max of MACHINE_THREADS is the machine's hardware threads
    std::string (*current)();
    // Returns "" when the value was taken, else why not.
    std::string (*set)(const std::string& value);
};

constexpr int MACHINE_THREADS = -1;
constexpr int HASH_MAX_MB = 32768;  // the slot count must fit an int
constexpr int OVERHEAD_MAX_MS = 5000;
// More than any position has legal moves; a search asked for more lines shows every move.
constexpr int MULTIPV_MAX = 256;
// UCI users expect the stronger searcher; the console and xboard keep the classic one.
constexpr const char* UCI_DEFAULT_SEARCHER = "strong";
// GUIs bring their own books, and a book move under analysis or a fixed-depth search hides the
// engine's lines; the console and xboard keep the book on.
constexpr bool UCI_DEFAULT_OWN_BOOK = false;

std::string Lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Only the active searcher's table takes the size: the other one takes it when it becomes
// active, so memory is spent on the one table that is used.
std::string SetHash(const std::string& value) {
    const int mb = std::atoi(value.c_str());
    if (mb == settings.table_mb) return "";
    // Allocated memory is given page by page as the table is first cleared: a table larger than
    // what is left would be taken here and get the engine killed at the next ucinewgame.
    const std::uint64_t available = platform::AvailableMemory();
    if (available != platform::UNKNOWN_MEMORY && std::uint64_t(mb) << 20 > available)
        return "no memory for a table of " + value + " MB (" + std::to_string(available >> 20) +
               " MB are available); the table stays at " + std::to_string(settings.table_mb) + " MB";
    if (!ActiveSearcher().resize(mb))
        return "no memory for a table of " + value + " MB; the table stays at " + std::to_string(settings.table_mb) +
               " MB";
    settings.table_mb = mb;
    return "";
}

std::string SetOwnBook(const std::string& value) {
    settings.own_book = value == "true";
    return "";
}

std::string SetBookFile(const std::string& value) {
    const std::string name = value == "<empty>" ? "" : value;
    std::string why;
    if (!SwitchBook(name, why)) return why + "; the book stays " + settings.book_file;
    settings.book_file = name;
    return "";
}

std::string SetOverhead(const std::string& value) {
    settings.move_overhead_ms = std::atoi(value.c_str());
    return "";
}

std::string SetBestBookMove(const std::string& value) {
    settings.best_book_move = value == "true";
    return "";
}

std::string SetSearchMode(const std::string& value) {
    const Searcher* s = FindSearcher(value.c_str());
    if (!s->resize(settings.table_mb))
        return "no memory for a table of " + std::to_string(settings.table_mb) + " MB; the searcher stays " +
               ActiveSearcher().name;
    settings.search_mode = int(s - searchers.data());
    return "";
}

std::string SetPonder(const std::string& value) {
    settings.ponder = value == "true";
    return "";
}

std::string SetMultiPv(const std::string& value) {
    settings.multipv = std::atoi(value.c_str());
    return "";
}

// A switch of rules starts again from the start position: the position held was read under the
// other rules.
std::string SetChess960(const std::string& value) {
    const bool on = value == "true";
    if (on == settings.chess960) return "";
    settings.chess960 = on;
    ResetUciPosition();
    return "";
}

std::string SetLimitStrength(const std::string& value) {
    settings.limit_strength = value == "true";
    return "";
}

std::string SetElo(const std::string& value) {
    settings.strength_elo = std::atoi(value.c_str());
    return "";
}

std::string SetSkillLevel(const std::string& value) {
    settings.skill_level = std::atoi(value.c_str());
    return "";
}

std::string SetAnalyseMode(const std::string& value) {
    settings.analyse_mode = value == "true";
    return "";
}

std::string SetShowWdl(const std::string& value) {
    settings.show_wdl = value == "true";
    return "";
}

// A table that keeps each position's static score must not give a new evaluation the old one's.
void EvaluationChanged() {
    for (const Searcher& s : searchers)
        if (s.evaluation_changed) s.evaluation_changed();
}

std::string SetUseNetwork(const std::string& value) {
    if (settings.use_network != (value == "true")) EvaluationChanged();
    settings.use_network = value == "true";
    return "";
}

std::string SetNetworkShare(const std::string& value) {
    if (settings.network_share != std::atoi(value.c_str())) EvaluationChanged();
    settings.network_share = std::atoi(value.c_str());
    return "";
}

std::string SetEvalFile(const std::string& value) {
    const std::string path = value.empty() ? BUILT_IN_NETWORK : value;
    std::string why;
    if (!load_network_file(path, why)) return why + "; the network stays " + settings.eval_file;
    settings.eval_file = path;
    EvaluationChanged();
    return "";
}

std::string SetThreads(const std::string& value) {
    SetSearchThreads(std::atoi(value.c_str()));
    return "";
}

// The tables are found at once, and each file is opened on its first probe; the interface hears
// how many were found and which files were passed over.
std::string SetSyzygyPath(const std::string& value) {
    settings.syzygy_path = value == "<empty>" ? "" : value;
    const TableCensus found = load_endgame_tables(settings.syzygy_path);
    for (const std::string& line : found.refused) UciSend("info string %s", line.c_str());
    if (!settings.syzygy_path.empty())
        UciSend("info string Found %d Syzygy tables (%d WDL, %d DTZ files), up to %d pieces", found.wdl, found.wdl,
                found.dtz, found.largest);
    return "";
}

constexpr int SYZYGY_DEPTH_MAX = 100;

constexpr UciOption options[] = {
    {"Hash", SPIN, 1, HASH_MAX_MB, [] { return std::to_string(settings.table_mb); }, SetHash},
    {"Clear Hash", BUTTON, 0, 0, nullptr,
     [](const std::string&) {
         ActiveSearcher().clear();
         return std::string();
     }},
    {"OwnBook", CHECK, 0, 0, [] { return std::string(settings.own_book ? "true" : "false"); }, SetOwnBook},
    {"BookFile", STRING, 0, 0, [] { return settings.book_file.empty() ? std::string("<empty>") : settings.book_file; },
     SetBookFile},
    {"BestBookMove", CHECK, 0, 0, [] { return std::string(settings.best_book_move ? "true" : "false"); },
     SetBestBookMove},
    {"Move Overhead", SPIN, 0, OVERHEAD_MAX_MS, [] { return std::to_string(settings.move_overhead_ms); }, SetOverhead},
    {"Ponder", CHECK, 0, 0, [] { return std::string(settings.ponder ? "true" : "false"); }, SetPonder},
    {"SearchMode", COMBO, 0, 0, [] { return std::string(ActiveSearcher().name); }, SetSearchMode},
    {"MultiPV", SPIN, 1, MULTIPV_MAX, [] { return std::to_string(settings.multipv); }, SetMultiPv},
    {"Threads", SPIN, 1, MACHINE_THREADS, [] { return std::to_string(SearchThreads()); }, SetThreads},
    {"UCI_Chess960", CHECK, 0, 0, [] { return std::string(settings.chess960 ? "true" : "false"); }, SetChess960},
    {"UCI_LimitStrength", CHECK, 0, 0, [] { return std::string(settings.limit_strength ? "true" : "false"); },
     SetLimitStrength},
    {"UCI_Elo", SPIN, STRENGTH_ELO_MIN, STRENGTH_ELO_MAX, [] { return std::to_string(settings.strength_elo); }, SetElo},
    {"Skill Level", SPIN, 0, SKILL_LEVEL_MAX, [] { return std::to_string(settings.skill_level); }, SetSkillLevel},
    {"UCI_AnalyseMode", CHECK, 0, 0, [] { return std::string(settings.analyse_mode ? "true" : "false"); },
     SetAnalyseMode},
    {"UCI_ShowWDL", CHECK, 0, 0, [] { return std::string(settings.show_wdl ? "true" : "false"); }, SetShowWdl},
    {"UseNetwork", CHECK, 0, 0, [] { return std::string(settings.use_network ? "true" : "false"); }, SetUseNetwork},
    {"NetworkShare", SPIN, 0, 100, [] { return std::to_string(settings.network_share); }, SetNetworkShare},
    {"EvalFile", STRING, 0, 0, [] { return settings.eval_file; }, SetEvalFile},
    {"SyzygyPath", STRING, 0, 0,
     [] { return settings.syzygy_path.empty() ? std::string("<empty>") : settings.syzygy_path; }, SetSyzygyPath},
    {"SyzygyProbeDepth", SPIN, 1, SYZYGY_DEPTH_MAX, [] { return std::to_string(settings.syzygy_probe_depth); },
     [](const std::string& value) {
         settings.syzygy_probe_depth = std::atoi(value.c_str());
         return std::string();
     }},
    {"Syzygy50MoveRule", CHECK, 0, 0, [] { return std::string(settings.syzygy_fifty_move_rule ? "true" : "false"); },
     [](const std::string& value) {
         settings.syzygy_fifty_move_rule = value == "true";
         return std::string();
     }},
    {"SyzygyProbeLimit", SPIN, 0, MAX_TABLE_PIECES, [] { return std::to_string(settings.syzygy_probe_limit); },
     [](const std::string& value) {
         settings.syzygy_probe_limit = std::atoi(value.c_str());
         return std::string();
     }},
};

int MaxOf(const UciOption& o) { return o.max == MACHINE_THREADS ? MaxSearchThreads() : o.max; }

const UciOption* Find(const std::string& name) {
    for (const UciOption& o : options)
        if (Lower(o.name) == Lower(name)) return &o;
    return nullptr;
}

struct Span {
    std::size_t begin, end;
};

std::vector<Span> WordSpans(const std::string& text) {
    std::vector<Span> spans;
    for (std::size_t at = 0; at < text.size();) {
        if (IsBlank(text[at])) {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < text.size() && !IsBlank(text[end])) ++end;
        spans.push_back(Span{at, end});
        at = end;
    }
    return spans;
}

std::string Text(const std::string& text, Span s) { return text.substr(s.begin, s.end - s.begin); }

std::string Trim(const std::string& s) {
    const std::size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(" \t") - a + 1);
}

// "" when the text is a whole number from min to max, else why not.
std::string SpinError(const std::string& value, int min, int max) {
    char* end = nullptr;
    errno = 0;
    const long long n = std::strtoll(value.c_str(), &end, 10);
    if (value.empty() || *end || errno) return "\"" + value + "\" is not a number";
    if (n < min || n > max) return "the value must lie between " + std::to_string(min) + " and " + std::to_string(max);
    return "";
}

// "" when the text suits the option's type, else why not; check values come back lower case.
std::string Validate(const UciOption& o, std::string& value) {
    // Only a string is taken as it stands; numbers, checks and names lose the blanks around them.
    if (o.type != STRING) value = Trim(value);
    switch (o.type) {
        case SPIN: return SpinError(value, o.min, MaxOf(o));
        case CHECK:
            value = Lower(value);
            return value == "true" || value == "false" ? "" : "the value must be true or false";
        case COMBO: return FindSearcher(value.c_str()) ? "" : "there is no search mode \"" + value + "\"";
        default: return "";
    }
}

}  // namespace

void InitUciSettings() {
    const Settings defaults;
    settings.own_book = UCI_DEFAULT_OWN_BOOK;
    settings.ponder = defaults.ponder;
    settings.move_overhead_ms = defaults.move_overhead_ms;
    settings.multipv = defaults.multipv;
    settings.chess960 = defaults.chess960;
    settings.limit_strength = defaults.limit_strength;
    settings.show_wdl = defaults.show_wdl;
    settings.strength_elo = defaults.strength_elo;
    settings.skill_level = defaults.skill_level;
    settings.analyse_mode = defaults.analyse_mode;
    // UCI's default searcher is the strong one; its table starts at the ini's size (as the
    // classic table took it), which the option shows.
    SetSearchModeByName(UCI_DEFAULT_SEARCHER);
    ActiveSearcher().resize(settings.table_mb);
}

void PrintUciOptions() {
    for (const UciOption& o : options) {
        std::string line = std::string("option name ") + o.name + " type " + type_names[o.type];
        if (o.type != BUTTON) line += " default " + o.current();
        if (o.type == SPIN) line += " min " + std::to_string(o.min) + " max " + std::to_string(MaxOf(o));
        // The one combo names the searchers, UCI's default first.
        if (o.type == COMBO) {
            line += std::string(" var ") + UCI_DEFAULT_SEARCHER;
            for (const Searcher& s : searchers)
                if (std::strcmp(s.name, UCI_DEFAULT_SEARCHER) != 0) line += std::string(" var ") + s.name;
        }
        UciSend("%s", line.c_str());
    }
    // A tuning build's constants follow, as spins a tuner sets between games.
    for (const TunableRef& t : AllTunables()) {
        const Tunable& r = t.row();
        UciSend("option name %s type spin default %d min %d max %d", r.name, *r.value, r.min, r.max);
    }
}

namespace {

void SetTunable(const TunableRef& t, const std::string& text) {
    const std::string value = Trim(text);
    const std::string why = SpinError(value, t.row().min, t.row().max);
    if (why.empty())
        t.Set(std::atoi(value.c_str()));
    else
        UciSend("info string %s not set: %s", t.row().name, why.c_str());
}

}  // namespace

void SetUciOption(const std::string& line) {
    // setoption name <id> [value <x>]: the name may hold blanks, and the value is the rest of
    // the line after the one blank behind "value", as it stands: a path with two blanks or a
    // tab in it, or nothing at all (an empty string, as python-chess sends it).
    const std::vector<Span> w = WordSpans(line);
    if (w.size() < 2 || Text(line, w[1]) != "name") {
        UciSend("info string setoption needs a name");
        return;
    }
    std::size_t value_word = 2;
    while (value_word < w.size() && Text(line, w[value_word]) != "value") ++value_word;
    const std::string name =
        value_word > 2 ? line.substr(w[2].begin, w[value_word - 1].end - w[2].begin) : std::string();
    std::string value;
    if (value_word < w.size() && w[value_word].end + 1 < line.size()) value = line.substr(w[value_word].end + 1);
    const UciOption* o = Find(name);
    if (!o) {
        if (const std::optional<TunableRef> t = FindTunable(name)) return SetTunable(*t, value);
        UciSend("info string no option is called %s", name.c_str());
        return;
    }
    std::string why = Validate(*o, value);
    if (why.empty()) why = o->set(value);
    if (!why.empty()) UciSend("info string %s not set: %s", o->name, why.c_str());
}
