#include "frontend/xboard.h"

#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/movegen.h"
#include "board/notation.h"
#include "book/own/probe.h"
#include "frontend/commands.h"
#include "frontend/edit.h"
#include "frontend/input.h"
#include "frontend/level.h"
#include "frontend/limits.h"
#include "frontend/strict_fen.h"
#include "frontend/xboard_thinking.h"
#include "search/result.h"
#include "search/searcher.h"
#include "search/think.h"

namespace {

constexpr const char* ENGINE_VERSION = "5.04 RT";

struct Driver {
    int computer_side = BLACK;
    int increment_ms = 0;
    int clock_cs = 0;
    char line[INPUT_SIZE] = {};
    char word[INPUT_SIZE] = {};
    bool ponder = false;     // hard: think on the expected reply while the opponent thinks
    bool analysing = false;  // analyze: search the position until the next line, never move
    // The reply the engine's last search expected, and the position it answers; pondering
    // starts only from that position. No reply is expected after a book move (or a search that
    // saw none): the engine then ponders on the position the opponent has to move in.
    std::uint32_t expected_reply = 0;
    std::uint64_t expected_key = 0;
};

// What a command leaves the main loop to do: read the next line at once, or first let the
// engine move if the command gave it the side to move.
enum Next { NEXT_LINE, LOOP };

void Flush() { std::fflush(stdout); }

[[noreturn]] void Quit() {
    Flush();
    QuitEngine(0);
}

// A game that has ended is replaced at once, and the engine waits in force mode.
bool GameEnded(Driver& d) {
    if (!PrintResult()) return false;
    Flush();
    NewGame(1);
    d.computer_side = NONE;
    return true;
}

void EngineMove(Driver& d) {
    GameEnded(d);
    const std::uint32_t m = Think(THINK_XBOARD, &d.expected_reply);
    if (m == 0) {
        std::printf("(no legal moves)\n");
        Flush();
        d.computer_side = NONE;
        return;
    }
    std::printf("move %s\n", MoveToText(m));
    Flush();
    MakeMove(MoveFromId(m));
    ply = 0;
    d.expected_key = hash;
    GameEnded(d);
}

// The opponent is to move in the position the engine's last move left, and the reply its
// search expected there, if any, is legal.
bool MayPonder(const Driver& d) {
    return d.ponder && !d.analysing && d.computer_side != NONE && d.computer_side != side && hash == d.expected_key &&
           (!d.expected_reply || IsLegalMove(d.expected_reply));
}

// On the expected reply when there is one; otherwise on the opponent's own position, which
// fills the table with the replies that matter and the engine's answers to them.
void Ponder(const Driver& d) {
    const bool guessed = d.expected_reply != 0;
    if (guessed && !MakeMove(MoveFromId(d.expected_reply))) return;
    ply = 0;
    GoLimits endless;
    endless.infinite = true;
    ActiveSearcher().go(endless, SendThinkingLine);
    if (guessed) TakeBack();
    ply = 0;
}

void Analyse() {
    GoLimits endless;
    endless.infinite = true;
    ActiveSearcher().go(endless, SendThinkingLine);
}

int LegalMoveCount() {
    ply = 0;
    GenMoves();
    int count = 0;
    for (int i = first_move[0]; i < first_move[1]; ++i) {
        if (!MakeMove(move_stack[i].move)) continue;
        TakeBack();
        ++count;
    }
    return count;
}

void MoveInput(Driver& d) {
    const int from = CoordinateSquare(d.line);
    const int to = CoordinateSquare(d.line + 2);
    ply = 0;
    GenMoves();
    const int i = FindListedMove(from, to, d.line[4]);
    if (i < 0 || !MakeMove(move_stack[i].move)) {
        std::printf("Error (unknown command): %s\n", d.word);
        Flush();
        return;
    }
    ply = 0;
    GameEnded(d);
}

void PrintFeatures() {
    std::printf("feature myname=\"Kestrelhaven v%s\"\n", ENGINE_VERSION);
    std::printf("feature colors=1\n");
    std::printf("feature time=1\n");
    std::printf("feature sigint=0\n");
    std::printf("feature sigterm=0\n");
    std::printf("feature pause=0\n");
    std::printf("feature variants=\"normal\"\n");
    std::printf("feature name=1\n");
    std::printf("feature reuse=0\n");
    std::printf("feature ics=1\n");
    std::printf("feature setboard=1\n");
    std::printf("feature done=1\n");
    Flush();
}

// Reads until a line with a command word arrives: empty lines and lines of blanks say nothing.
// False at the end of input.
bool NextCommand(Driver& d) {
    for (;;) {
        if (!ReadLine(d.line)) return false;
        if (d.line[0] == '\n') continue;
        ReadWordIn(d.line, d.word, sizeof d.word);
        if (d.word[0]) return true;
    }
}

// The next line while the engine may be thinking: "?" makes a search for the engine's own
// move return at once, and "." in analysis asks for the status line; neither needs the
// thinking to end. Every other line waits for it. False at the end of input.
bool ReadWhileThinking(Driver& d, int legal_moves) {
    for (;;) {
        if (!NextCommand(d)) return false;
        if (std::strcmp(d.word, "?") == 0 && MoveNow()) continue;
        if (std::strcmp(d.word, ".") == 0 && d.analysing) {
            SendStatus(legal_moves);
            continue;
        }
        return true;
    }
}

void SetSide(Driver& d, int to_move) {
    side = to_move;
    hply = 0;
    EndSetup();
    d.computer_side = to_move ^ 1;
}

Next Variant(Driver& d) {
    char name[INPUT_SIZE] = {};
    ReadWordIn(SkipWord(d.line), name, sizeof name);
    if (std::strcmp(name, "normal") != 0) std::printf("Error: unsupported variant.\n");
    return NEXT_LINE;
}

Next Told(Driver& d) {
    std::printf("tellics kibitz %s\n", d.line + 5);
    std::printf("tellics draw\n");
    Flush();
    return NEXT_LINE;
}

Next New(Driver& d) {
    NewGame(1);
    d.computer_side = BLACK;
    std::printf("tellics say Thanks for playing me!\n");
    Flush();
    return LOOP;
}

// The number must be read before it is passed on: the order in which arguments are evaluated
// is left to the compiler, and n[0] would otherwise be taken before it is filled.
Next MoveTime(Driver& d) {
    long long n[1] = {0};
    const bool have = ReadNumbers(d.line, n, 1) == 1;
    SetMoveTime(have, n[0]);
    return NEXT_LINE;
}

Next Depth(Driver& d) {
    long long n[1] = {0};
    const bool have = ReadNumbers(d.line, n, 1) == 1;
    SetFixedDepth(have, n[0]);
    return NEXT_LINE;
}

// Sent by xboard to engines that ask for it, and by users: the strong searcher's threads.
Next Cores(Driver& d) {
    long long n[1] = {0};
    if (ReadNumbers(d.line, n, 1) == 1) SetSearchThreads(ClampInt(n[0]));
    return NEXT_LINE;
}

Next Time(Driver& d) {
    long long n[1] = {0};
    if (ReadNumbers(d.line, n, 1) == 1) d.clock_cs = ClampInt(n[0]);
    SetClockTime(d.clock_cs, d.increment_ms);
    return NEXT_LINE;
}

// The budget is worked out at the next time line, from the clock it reports.
Next Level(Driver& d) {
    const LevelNumbers level = ReadLevel(d.line);
    if (level.has_base) d.clock_cs = level.clock_cs;
    if (level.has_increment) d.increment_ms = level.increment_ms;
    return NEXT_LINE;
}

Next Hint(Driver&) {
    if (const std::uint32_t m = Think(THINK_CONSOLE)) {
        std::printf("Hint: %s\n", MoveToText(m));
        Flush();
    }
    return LOOP;
}

// Only moves of the game since the last set-up can be taken back.
Next Undo(Driver&) {
    if (hply <= hist_floor) return NEXT_LINE;
    TakeBack();
    ply = 0;
    return LOOP;
}

Next Remove(Driver&) {
    if (hply - hist_floor < 2) return NEXT_LINE;
    TakeBack();
    TakeBack();
    ply = 0;
    return LOOP;
}

Next Ignore(Driver&) { return NEXT_LINE; }

Next Analyze(Driver& d) {
    d.analysing = true;
    d.computer_side = NONE;
    return NEXT_LINE;
}

// exit leaves analysis; elsewhere it is no command, and gets the reply any other word does.
Next Exit(Driver& d) {
    if (!d.analysing) {
        MoveInput(d);
        return LOOP;
    }
    d.analysing = false;
    return NEXT_LINE;
}

// Every line up to "." is an edit word, with no reply. quit and the end of input still end the
// run, but only after the edit is closed, so the position is whole to the last.
Next Edit(Driver& d) {
    EditState state = BeginEdit();
    bool open = true, leave = false;
    while (open) {
        leave = !NextCommand(d) || std::strcmp(d.word, "quit") == 0;
        open = !leave && EditWord(state, d.word);
    }
    EndEdit();
    if (leave) Quit();
    return LOOP;
}

// A set-up the engine cannot use would leave it on a board the GUI does not hold: it is
// refused and the engine stays on the position it had. The engine does not move on its own
// after a set-up; the GUI says go, or sends the move, as after edit.
Next SetBoard(Driver& d) {
    std::vector<std::string> fields;
    char field[INPUT_SIZE] = {};
    for (const char* p = ReadWordIn(SkipWord(d.line), field, sizeof field); field[0];
         p = ReadWordIn(p, field, sizeof field))
        fields.emplace_back(field);
    const std::string why = SetUpFen(fields);
    if (!why.empty()) {
        std::printf("Error (illegal position: %s): setboard\n", why.c_str());
        Flush();
    }
    return NEXT_LINE;
}

using Handler = Next (*)(Driver&);

// Tested in this order; the first match wins, and a word that matches none is a move.
constexpr Command<Handler> commands[] = {
    {"xboard", MATCH_EXACT,
     [](Driver&) {
         std::printf("feature done=0\n");
         return NEXT_LINE;
     }},
    {"protover", MATCH_EXACT,
     [](Driver&) {
         PrintFeatures();
         return NEXT_LINE;
     }},
    {"variant", MATCH_EXACT, Variant},
    {"told", MATCH_EXACT, Told},
    {"ics", MATCH_EXACT, Ignore},
    {"new", MATCH_EXACT, New},
    {"quit", MATCH_EXACT, [](Driver&) -> Next { Quit(); }},
    {"force", MATCH_EXACT,
     [](Driver& d) {
         d.computer_side = NONE;
         return LOOP;
     }},
    {"white", MATCH_EXACT,
     [](Driver& d) {
         SetSide(d, WHITE);
         return LOOP;
     }},
    {"black", MATCH_EXACT,
     [](Driver& d) {
         SetSide(d, BLACK);
         return LOOP;
     }},
    {"st", MATCH_EXACT, MoveTime},
    {"sd", MATCH_EXACT, Depth},
    {"cores", MATCH_EXACT, Cores},
    {"time", MATCH_EXACT, Time},
    {"level", MATCH_EXACT, Level},
    {"hard", MATCH_EXACT,
     [](Driver& d) {
         d.ponder = true;
         return NEXT_LINE;
     }},
    {"easy", MATCH_EXACT,
     [](Driver& d) {
         d.ponder = false;
         return NEXT_LINE;
     }},
    {"random", MATCH_EXACT, Ignore},
    {"computer", MATCH_EXACT, Ignore},
    {"name", MATCH_EXACT, Ignore},
    {"accepted", MATCH_EXACT, Ignore},
    {"rejected", MATCH_EXACT, Ignore},
    {"otim", MATCH_EXACT, Ignore},
    {"go", MATCH_EXACT,
     [](Driver& d) {
         d.computer_side = side;
         return LOOP;
     }},
    {"hint", MATCH_EXACT, Hint},
    {"undo", MATCH_EXACT, Undo},
    {"remove", MATCH_EXACT, Remove},
    {"post", MATCH_EXACT, Ignore},
    {"nopost", MATCH_EXACT, Ignore},
    {"edit", MATCH_EXACT, Edit},
    {"setboard", MATCH_EXACT, SetBoard},
    {"analyze", MATCH_EXACT, Analyze},
    {"exit", MATCH_EXACT, Exit},
};

}  // namespace

void (*quit_hook)(int status) = nullptr;

void QuitEngine(int status) {
    if (quit_hook) quit_hook(status);
    std::exit(status);
}

void XboardLoop() {
    Driver d;
    NewGame(1);
    std::signal(SIGINT, SIG_IGN);
    std::printf("\n");
    d.computer_side = BLACK;
    bool engine_may_move = true;
    for (;;) {
        const bool moves = engine_may_move && d.computer_side == side && !d.analysing;
        const int legal_moves = d.analysing ? LegalMoveCount() : 0;
        if (moves) {
            StartThinking([&d] { EngineMove(d); }, [&d] { return MayPonder(d); }, [&d] { Ponder(d); });
        } else if (d.analysing) {
            StartThinking(
                nullptr, [] { return true; }, Analyse);
        } else if (MayPonder(d)) {
            StartThinking(
                nullptr, [&d] { return MayPonder(d); }, [&d] { Ponder(d); });
        }
        const bool have_line = ReadWhileThinking(d, legal_moves);
        StopThinking();
        if (!have_line) Quit();
        const Command<Handler>* c = FindCommand(commands, d.word);
        if (c) {
            engine_may_move = c->run(d) == LOOP;
        } else {
            MoveInput(d);
            engine_may_move = true;
        }
    }
}
