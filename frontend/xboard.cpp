#include "frontend/xboard.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/board.h"
#include "board/movegen.h"
#include "board/notation.h"
#include "board/zobrist.h"
#include "frontend/input.h"
#include "frontend/limits.h"
#include "search/result.h"
#include "search/search.h"
#include "search/think.h"

namespace {

constexpr const char* ENGINE_VERSION = "5.04 RT";

struct Driver {
    int computer_side = BLACK;
    int increment_seconds = 0;
    int clock_cs = 0;
    char line[INPUT_SIZE] = {};
    char word[INPUT_SIZE] = {};
};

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
    Think(THINK_XBOARD);
    const std::uint32_t m = pv[0][0];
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
    GameEnded(d);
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
    std::printf("feature done=1\n");
    Flush();
}

// The line's numbers after the command word; a failed conversion reads as absent.
int ReadNumbers(const char* line, long long* values, int wanted) {
    const char* p = line;
    while (*p == ' ' || *p == '\t') ++p;
    while (*p && *p != ' ' && *p != '\t' && *p != '\n') ++p;
    int got = 0;
    for (; got < wanted; ++got) {
        char* end = nullptr;
        const long long v = std::strtoll(p, &end, 10);
        if (end == p) break;
        values[got] = v;
        p = end;
    }
    return got;
}

int ClampInt(long long v) { return v > 2000000000 ? 2000000000 : v < -2000000000 ? -2000000000 : int(v); }

void SetSide(Driver& d, int to_move) {
    side = to_move;
    xside = to_move ^ 1;
    ply = 0;
    hply = 0;
    MarkSetup();
    hash = ComputeHash();
    d.computer_side = to_move ^ 1;
}

void Variant(const Driver& d) {
    char name[INPUT_SIZE] = {};
    if (std::sscanf(d.line, "%*s %255s", name) == 1 && std::strcmp(name, "normal") == 0) return;
    std::printf("Error: unsupported variant.\n");
}

// Returns what the row says comes next, or -1 when the word is no command.
int Dispatch(Driver& d) {
    const char* w = d.word;
    long long n[3] = {0, 0, 0};
    auto is = [w](const char* name) { return std::strcmp(w, name) == 0; };
    if (is("xboard")) { std::printf("feature done=0\n"); return NEXT_LINE; }
    if (is("protover")) { PrintFeatures(); return NEXT_LINE; }
    if (is("variant")) { Variant(d); return NEXT_LINE; }
    if (is("told")) {
        std::printf("tellics kibitz %s\n", d.line + 5);
        std::printf("tellics draw\n");
        Flush();
        return NEXT_LINE;
    }
    if (is("ics")) return NEXT_LINE;
    if (is("new")) {
        NewGame(1);
        d.computer_side = BLACK;
        std::printf("tellics say Thanks for playing me!\n");
        Flush();
        return LOOP;
    }
    if (is("quit")) Quit();
    if (is("force")) { d.computer_side = NONE; return LOOP; }
    if (is("white")) { SetSide(d, WHITE); return LOOP; }
    if (is("black")) { SetSide(d, BLACK); return LOOP; }
    // The number must be read before it is passed on: the order in which arguments are
    // evaluated is unspecified, and n[0] would otherwise be taken before it is filled.
    if (is("st")) {
        const bool have = ReadNumbers(d.line, n, 1) == 1;
        SetMoveTime(have, n[0]);
        return NEXT_LINE;
    }
    if (is("sd")) {
        const bool have = ReadNumbers(d.line, n, 1) == 1;
        SetFixedDepth(have, n[0]);
        return NEXT_LINE;
    }
    if (is("time")) {
        if (ReadNumbers(d.line, n, 1) == 1) d.clock_cs = ClampInt(n[0]);
        SetClockTime(d.clock_cs, d.increment_seconds);
        return NEXT_LINE;
    }
    if (is("level")) {
        const int got = ReadNumbers(d.line, n, 3);
        if (got >= 2) d.clock_cs = ClampInt(n[1]);
        if (got >= 3) d.increment_seconds = ClampInt(n[2]);
        return NEXT_LINE;
    }
    for (const char* ignored : {"hard", "easy", "random", "computer", "name", "accepted", "rejected", "otim"})
        if (is(ignored)) return NEXT_LINE;
    if (is("go")) { d.computer_side = side; return LOOP; }
    if (is("hint")) {
        Think(THINK_CONSOLE);
        if (pv[0][0]) {
            std::printf("Hint: %s\n", MoveToText(pv[0][0]));
            Flush();
        }
        return LOOP;
    }
    if (is("undo")) {
        if (hply <= hist_floor) return NEXT_LINE;
        TakeBack();
        ply = 0;
        return LOOP;
    }
    if (is("remove")) {
        if (hply - hist_floor < 2) return NEXT_LINE;
        TakeBack();
        TakeBack();
        ply = 0;
        return LOOP;
    }
    if (is("post") || is("nopost")) return NEXT_LINE;
    return -1;
}

// Reads until a line with a command word arrives: empty lines and lines of blanks say nothing.
void ReadCommand(Driver& d) {
    for (;;) {
        if (!ReadLine(d.line)) Quit();
        if (d.line[0] == '\n') continue;
        d.word[0] = 0;
        if (std::sscanf(d.line, "%255s", d.word) == 1) return;
    }
}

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
        if (engine_may_move && d.computer_side == side) {
            EngineMove(d);
            continue;
        }
        ReadCommand(d);
        const int next = Dispatch(d);
        if (next == -1) {
            MoveInput(d);
            engine_may_move = true;
        } else {
            engine_may_move = next == LOOP;
        }
    }
}
