#include "frontend/uci_go.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <thread>

#include "board/attack.h"
#include "board/board.h"
#include "board/notation.h"
#include "book/opening_book.h"
#include "book/own/probe.h"
#include "frontend/uci_io.h"
#include "frontend/uci_options.h"
#include "frontend/uci_position.h"
#include "frontend/uci_report.h"
#include "search/clock.h"
#include "search/searcher.h"
#include "search/think.h"

namespace {

std::thread search_thread;
bool search_infinite = false;  // written by StartSearch before the thread starts
std::atomic<bool> search_done{false};
void (*search_done_notice)() = nullptr;

// A ponder search runs without limits on the position after the expected reply. On ponderhit
// it gives way to a search of the same position on the clock go ponder gave: the interface
// starts the engine's clock at ponderhit, and the table keeps what the ponder search learnt.
struct Pondering {
    bool running = false;          // the search thread is a ponder search; written by the command loop
    GoLimits limits;               // the search that ponderhit starts
    std::atomic<bool> hit{false};  // raised before the ponder search is stopped: it owes no bestmove
};
Pondering pondering;

// An infinite search may run out of iterations; it still owes its bestmove until stop.
struct StopSignal {
    std::mutex lock;
    std::condition_variable raised;
    bool up = false;
};
StopSignal stop_signal;

void RaiseStop() {
    {
        const std::lock_guard<std::mutex> hold(stop_signal.lock);
        stop_signal.up = true;
    }
    stop_signal.raised.notify_all();
    RequestStop();
}

void WaitForStop() {
    std::unique_lock<std::mutex> hold(stop_signal.lock);
    stop_signal.raised.wait(hold, [] { return stop_signal.up; });
}

bool BookAnswer(SearchOutcome& out) {
    // The books hold standard chess, whose castlings Chess960 writes otherwise.
    if (!settings.own_book || settings.chess960) return false;
    int chosen = 0, count = 0;
    const std::uint32_t move = BookFirst([&] { return DrawOpeningBookMove(chosen, count); });
    if (!move) return false;
    UciSend("info string book move %s, %d of %d", MoveToText(move), chosen, count);
    out = SearchOutcome{move, 0};
    return true;
}

// The clock runs from go: the time a book probe took is gone from the search's.
void Deduct(GoLimits& l, std::int64_t spent_ms) {
    if (l.move_time_ms >= 0) l.move_time_ms = std::max<std::int64_t>(0, l.move_time_ms - spent_ms);
    if (l.time_left_ms >= 0) l.time_left_ms = std::max<std::int64_t>(0, l.time_left_ms - spent_ms);
}

// The classic searcher knows only the standard castlings: under UCI_Chess960 a searcher that
// plays Chess960 (the strong one) answers, whichever SearchMode names.
const Searcher& PlayingSearcher() {
    if (!settings.chess960 || ActiveSearcher().plays_chess960) return ActiveSearcher();
    const Searcher& chess960 = Chess960Searcher();
    UciSend("info string the %s searcher plays standard chess only; the %s searcher answers", ActiveSearcher().name,
            chess960.name);
    return chess960;
}

void RunSearch(GoLimits limits) {
    SearchOutcome out{};
    // The book knows nothing of searchmoves: its move might not be among them.
    const bool book = !limits.infinite && limits.search_moves.empty();
    const std::uint32_t start = GetMs();
    if (!book || !BookAnswer(out)) {
        Deduct(limits, std::int64_t(GetMs() - start));
        const Searcher& searcher = PlayingSearcher();
        if (searcher.uses_network && settings.use_network) AnnounceNetwork();
        out = searcher.go(limits, SendIteration);
    }
    if (!out.best) SendNoMove(InCheck(side));
    if (limits.infinite) WaitForStop();
    // Done before the answer goes out: a command the interface sends once it has read bestmove
    // must find the search finished, or an isready behind it would overtake it.
    search_done.store(true);
    if (!pondering.hit.load()) SendBestMove(out);
    if (search_done_notice) search_done_notice();
}

// A clock reading in milliseconds; negative clocks (a flag already fallen) read as 0.
std::int64_t Millis(const std::string& word) {
    const long long v = std::strtoll(word.c_str(), nullptr, 10);
    return v < 0 ? 0 : v > (1LL << 40) ? (1LL << 40) : v;
}

// The words of go that end a searchmoves list: GUIs usually put the list last, but need not.
constexpr const char* go_words[] = {"wtime", "btime", "winc", "binc",     "movestogo", "movetime",
                                    "depth", "nodes", "mate", "infinite", "ponder"};

bool IsGoWord(const std::string& word) {
    return std::find_if(std::begin(go_words), std::end(go_words), [&](const char* g) { return word == g; }) !=
           std::end(go_words);
}

// Reads the moves from `first` up to the next word of go; returns where that word stands.
// Text that names no legal move is left out; a list without a legal move restricts nothing.
std::size_t ReadSearchMoves(const std::vector<std::string>& w, std::size_t first, std::vector<std::uint32_t>& moves) {
    std::size_t i = first;
    for (; i < w.size() && !IsGoWord(w[i]); ++i) {
        const std::uint32_t id = ParseUciMove(w[i]);
        if (id) {
            moves.push_back(id);
        } else {
            UciSend("info string searchmoves: %.20s is not a legal move here; it is left out", w[i].c_str());
        }
    }
    if (moves.empty()) UciSend("info string searchmoves names no legal move; every move is searched");
    return i;
}

// The rating a game's move is played at, 0 for full strength: UCI_Elo when UCI_LimitStrength
// is on, else Skill Level below its top. Analysis (go infinite, or any search under
// UCI_AnalyseMode) is at full strength: the limit is there to weaken the moves of a game, and
// a weakened search shows an analyst shallow lines that end long before stop.
int PlayingElo(const GoLimits& l) {
    if (l.infinite || settings.analyse_mode) return 0;
    if (settings.limit_strength) return settings.strength_elo;
    return settings.skill_level < SKILL_LEVEL_MAX ? SkillLevelElo(settings.skill_level) : 0;
}

}  // namespace

GoLimits ParseGo(const std::vector<std::string>& w) {
    GoLimits l;
    l.overhead_ms = settings.move_overhead_ms;
    l.multipv = settings.multipv;
    l.root_move = SendRootMove;
    l.notice = [](const char* text) { UciSend("info string %s", text); };
    const bool white = side == WHITE;
    for (std::size_t i = 0; i < w.size(); ++i) {
        const std::string& key = w[i];
        if (key == "infinite") {
            l.infinite = true;
            continue;
        }
        if (key == "searchmoves") {
            i = ReadSearchMoves(w, i + 1, l.search_moves) - 1;
            continue;
        }
        if (i + 1 >= w.size()) break;
        const std::int64_t n = Millis(w[i + 1]);
        const int small = int(n > 1000 ? 1000 : n);
        // A depth or node count below 1 (negatives read as 0) is the smallest search there is,
        // never a search without limits.
        const int least_one = small < 1 ? 1 : small;
        if (key == "wtime" || key == "btime") {
            if ((key[0] == 'w') == white) l.time_left_ms = n;
        } else if (key == "winc" || key == "binc") {
            if ((key[0] == 'w') == white) l.increment_ms = n;
        } else if (key == "movestogo") {
            l.moves_to_go = small;
        } else if (key == "movetime") {
            l.move_time_ms = n;
        } else if (key == "depth") {
            l.depth = least_one;
        } else if (key == "nodes") {
            l.nodes = std::uint64_t(n < 1 ? 1 : n);
        } else if (key == "mate") {
            l.depth = 2 * least_one - 1;  // a mate in n moves lies within 2n - 1 plies
        } else {
            continue;  // words no go takes
        }
        ++i;
    }
    // go with no limit at all searches until stop.
    if (l.time_left_ms < 0 && l.move_time_ms < 0 && l.depth <= 0 && l.nodes == 0) l.infinite = true;
    l.strength_elo = PlayingElo(l);
    return l;
}

bool GoPonders(const std::vector<std::string>& words) {
    return std::find(words.begin(), words.end(), "ponder") != words.end();
}

void StartSearch(const GoLimits& limits, bool ponder) {
    FinishSearch();
    stop_signal.up = false;
    abort_search.store(false);
    search_done.store(false);
    pondering.running = ponder;
    pondering.hit.store(false);
    pondering.limits = limits;
    GoLimits run = limits;
    if (ponder) run.infinite = true;
    search_infinite = run.infinite;
    SetReportedPosition();
    try {
        search_thread = std::thread(RunSearch, run);
    } catch (const std::system_error& e) {
        // Searched here instead: the driver hears nothing until it ends, so it must end alone.
        UciSend("info string the search thread could not start (%s); searching on the driver's thread", e.what());
        if (run.infinite) {
            run.infinite = false;
            if (run.depth <= 0 && run.nodes == 0 && run.move_time_ms < 0 && run.time_left_ms < 0) run.depth = 1;
        }
        pondering.running = false;
        search_infinite = false;
        RunSearch(run);
    }
}

void PonderHit() {
    if (!pondering.running || !search_thread.joinable()) return;
    pondering.hit.store(true);
    RaiseStop();
    search_thread.join();
    StartSearch(pondering.limits, false);
}

void StopSearch() {
    if (!search_thread.joinable()) return;
    RaiseStop();
    search_thread.join();
}

void FinishSearch() {
    if (!search_thread.joinable()) return;
    if (search_infinite) RaiseStop();
    search_thread.join();
}

bool SearchStarted() { return search_thread.joinable(); }
bool SearchDone() { return search_done.load(); }
bool SearchStopsForCommands() { return search_infinite && !pondering.running; }
void SetSearchDoneNotice(void (*notice)()) { search_done_notice = notice; }
