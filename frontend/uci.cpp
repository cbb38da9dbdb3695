#include "frontend/uci.h"

#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <sstream>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/notation.h"
#include "board/perft.h"
#include "board/strong/chess960_game.h"
#include "frontend/bench_command.h"
#include "frontend/genfens.h"
#include "frontend/input.h"
#include "frontend/line_reader.h"
#include "frontend/uci_go.h"
#include "frontend/uci_io.h"
#include "frontend/uci_options.h"
#include "frontend/uci_position.h"
#include "frontend/uci_report.h"
#include "frontend/xboard.h"
#include "search/searcher.h"

namespace {

std::string announced_eval_file = BUILT_IN_NETWORK;  // the EvalFile setting the last setoption left

struct UciLine {
    std::string text;                // the line from the command word on, exactly as it came
    std::vector<std::string> words;  // words[0] is the command
    std::vector<std::string> Args() const { return {words.begin() + 1, words.end()}; }
};

void Identify(const UciLine&) {
    UciSend("id name Kestrelhaven 5.04 RT");
    UciSend("id author the Kestrelhaven developers");
    PrintUciOptions();
    UciSend("uciok");
}

LineReader reader;
// Lines read while a command waited for the search, to run in their order once it has.
std::deque<std::string> deferred;

// The start-up hooks print their farewells when the program exits normally; a UCI interface
// expects nothing after quit, so the run ends without them.
[[noreturn]] void Leave() {
    StopSearch();
    reader.Stop();
    std::fflush(stdout);
    if (quit_hook) quit_hook(0);
    std::_Exit(0);
}

void NewGameCommand(const UciLine&) {
    ActiveSearcher().new_game();
    ResetUciPosition();
}

// Not part of the protocol: the position as the engine holds it, for checking a GUI's lines:
// the board as White sees it (White's men in capitals), its FEN and its key.
void Display(const UciLine&) {
    const std::string fen = CurrentFen();
    std::vector<std::string> ranks(1);
    for (std::size_t i = 0; i < fen.size() && fen[i] != ' '; ++i) {
        if (fen[i] == '/')
            ranks.emplace_back();
        else if (fen[i] >= '1' && fen[i] <= '8')
            ranks.back().append(std::size_t(fen[i] - '0'), '.');
        else
            ranks.back() += fen[i];
    }
    UciSend("info string   a b c d e f g h");
    for (std::size_t r = 0; r < ranks.size(); ++r) {
        std::string row;
        for (const char c : ranks[r]) row += std::string(" ") + c;
        UciSend("info string %d%s", int(8 - r), row.c_str());
    }
    UciSend("info string fen %s", fen.c_str());
    const std::uint64_t key = strong::Chess960GameActive() ? strong::Chess960Key() : hash;
    UciSend("info string key %016llx", static_cast<unsigned long long>(key));
}

// go perft N counts the leaves of the move tree instead of searching.
bool GoPerft(const UciLine& l) {
    if (l.words.size() < 3 || l.words[1] != "perft") return false;
    const int depth = std::atoi(l.words[2].c_str());
    if (depth < 1 || depth > MAX_PLY - 2) {
        UciSend("info string perft depth must lie between 1 and %d", MAX_PLY - 2);
        return true;
    }
    ply = 0;
    // Each root move's count first, as analysts compare them with another program's to find
    // the move whose subtree differs. The game's board cannot castle as Chess960 does; the
    // strong board counts those games.
    const std::uint64_t leaves =
        strong::Chess960GameActive()
            ? strong::Chess960PerftDivide(depth,
                                          [](const std::string& move, std::uint64_t n) {
                                              UciSend("info string %s: %llu", move.c_str(),
                                                      static_cast<unsigned long long>(n));
                                          })
            : ::PerftDivide(depth, [](Move m, std::uint64_t n) {
                  UciSend("info string %s: %llu", MoveToText(MoveId(m)), static_cast<unsigned long long>(n));
              });
    UciSend("info string perft %d nodes %llu", depth, static_cast<unsigned long long>(leaves));
    return true;
}

// Not part of the protocol: the strong evaluation of the position, for analysts.
void Eval(const UciLine&) {
    const Searcher* searcher = ExplainingSearcher();
    if (!searcher) return;
    AnnounceNetwork();
    for (const std::string& line : searcher->explain()) UciSend("info string %s", line.c_str());
}

// The benchmark sets its standard positions up on the game's board: a Chess960 game gives way
// to them, and its start position comes back afterwards, as the standard one does.
void Bench(const UciLine& l) {
    strong::EndChess960Game();
    RunBench(l.words.size() > 1 ? std::atoi(l.words[1].c_str()) : 0);
    if (settings.chess960) ResetUciPosition();
}

struct UciCommand {
    const char* word;
    bool while_searching;  // false: a running search is finished first (and the driver reads on)
    void (*run)(const UciLine&);
};

constexpr UciCommand commands[] = {
    {"uci", true, Identify},
    {"isready", true, [](const UciLine&) { UciSend("readyok"); }},
    {"debug", true, [](const UciLine&) {}},
    {"register", true, [](const UciLine&) {}},
    {"ponderhit", true, [](const UciLine&) { PonderHit(); }},
    {"setoption", false,
     [](const UciLine& l) {
         SetUciOption(l.text);
         // A network loaded by EvalFile is named at once.
         if (settings.eval_file != announced_eval_file) {
             announced_eval_file = settings.eval_file;
             AnnounceNetwork();
         }
     }},
    {"ucinewgame", false, NewGameCommand},
    {"position", false, [](const UciLine& l) { UciPosition(l.Args()); }},
    {"go", false,
     [](const UciLine& l) {
         if (!GoPerft(l)) StartSearch(ParseGo(l.Args()), GoPonders(l.Args()));
     }},
    {"d", false, Display},
    {"eval", false, Eval},
    {"bench", false, Bench},
    {"genfens", false,
     [](const UciLine& l) {
         strong::EndChess960Game();
         GenfensCommand(l.text);
         if (settings.chess960) ResetUciPosition();
     }},
    {"stop", true, [](const UciLine&) { StopSearch(); }},
    {"quit", true, [](const UciLine&) { Leave(); }},
};

const UciCommand* Find(const std::string& word) {
    for (const UciCommand& c : commands)
        if (word == c.word) return &c;
    return nullptr;
}

// Unknown words before a command are skipped, as the protocol asks.
UciLine Parse(const std::string& raw, const UciCommand*& command) {
    UciLine line;
    command = nullptr;
    for (std::size_t at = 0; at < raw.size();) {
        if (IsBlank(raw[at])) {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < raw.size() && !IsBlank(raw[end])) ++end;
        const std::string word = raw.substr(at, end - at);
        if (!command && (command = Find(word))) line.text = raw.substr(at);
        if (command) line.words.push_back(word);
        at = end;
    }
    return line;
}

// A line read while a command waits for the search: quit and the end of input end the
// session at once; isready and its kind are answered at once; stop and ponderhit act on the
// running search at once (a GUI that sends go while a search runs and then stop would
// otherwise wait for the whole of the first); the rest waits its turn.
void ReadWhileWaiting(const std::string& raw) {
    const UciCommand* command;
    const UciLine line = Parse(raw, command);
    if (command && command->while_searching) {
        command->run(line);
    } else {
        deferred.push_back(raw);
    }
}

// Before a command that cannot run beside a search: a search with limits runs to its end and a
// ponder search until stop or ponderhit, reading on meanwhile; go infinite is stopped.
void AwaitSearch() {
    while (SearchStarted()) {
        if (SearchDone() || SearchStopsForCommands()) {
            FinishSearch();
            return;
        }
        std::string raw;
        switch (reader.Wait(raw, SearchDone)) {
            case LineReader::LINE: ReadWhileWaiting(raw); break;
            case LineReader::END: Leave();
            case LineReader::NOTHING: break;
        }
    }
}

void Dispatch(const std::string& raw) {
    const UciCommand* command;
    const UciLine line = Parse(raw, command);
    if (!command) {
        if (raw.find_first_not_of(" \t") != std::string::npos)
            UciSend("info string unknown command: %.200s", raw.c_str());
        return;
    }
    if (!command->while_searching) AwaitSearch();
    command->run(line);
}

bool Never() { return false; }

}  // namespace

void UciLoop() {
    std::signal(SIGINT, SIG_IGN);
    // The console's prompt stands unfinished on the line; the interface's first line is ours.
    std::printf("\n");
    InitUciSettings();
    NewGame(0);
    Identify(UciLine{});
    // The end of input is a quit: no interface is left to wait for the move, so a running
    // search stops at once (it still answers) instead of keeping a core busy.
    deferred.clear();
    if (!reader.Start())
        UciSend(
            "info string the input thread could not start; a command that waits for the search stops reading "
            "meanwhile");
    SetSearchDoneNotice([] { reader.Notify(); });
    for (std::string raw;;) {
        if (!deferred.empty()) {
            raw = std::move(deferred.front());
            deferred.pop_front();
        } else if (reader.Wait(raw, Never) == LineReader::END) {
            Leave();
        }
        Dispatch(raw);
    }
}
