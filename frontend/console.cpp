#include "frontend/console.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "board/board.h"
#include "board/movegen.h"
#include "board/notation.h"
#include "board/perft.h"
#include "board/ticks.h"
#include "board/zobrist.h"
#include "book/own/fileio.h"
#include "book/pgn/pgn.h"
#include "eval/eval.h"
#include "eval/king_safety.h"
#include "eval/pawns.h"
#include "frontend/commands.h"
#include "frontend/display.h"
#include "frontend/fen.h"
#include "frontend/input.h"
#include "frontend/limits.h"
#include "frontend/setup.h"
#include "frontend/uci.h"
#include "frontend/xboard.h"
#include "search/result.h"
#include "search/searcher.h"
#include "search/think.h"

namespace {

char user_input[INPUT_SIZE];
char input_file_name[INPUT_SIZE];
char output_file_name[INPUT_SIZE];
int extract_ply = 0;
int computer_side = NONE;
int turn_side = WHITE;  // the side to move when the word was read
bool leave = false;

// The run ends quietly at the end of input; the exit hooks still print their lines.
bool ReadArgument(char* out) {
    if (ReadWord(out)) return true;
    leave = true;
    return false;
}

void EndedGame() {
    NewGame(1);
    computer_side = NONE;
}

void Help() {
    static constexpr const char* lines[] = {
        "\nKESTRELHAVEN HELP\n",
        "-----------------\n",
        "Note: this is only a partial list. See source for advanced options.\n\n",
        "Command\t\t\t\tFunction\n",
        "new\t\t\t\tStart new game\n",
        "d\t\t\t\tDisplay board\n",
        "on\\off\t\t\t\tToggle computer player\n",
        "clear\t\t\t\tClears board\n",
        "nocastle\t\t\tVoids castle permissions\n",
        "undo\t\t\t\tTakes back last move\n",
        "bench\t\t\t\tLoads benchmark position\n",
        "load             \t\tLoads a FEN position\n",
        "exit\t\t\t\tQuits program\n",
        "\n",
        "Moves are entered in co-ordinant notation\n\n",
        "Example Move\t\t\tEffect\n",
        "d2d4\t\t\t\tMove piece at d2 to d4\n",
        "e1g1\t\t\t\tKingside castle for white\n",
        "e7e8r\t\t\t\tPawn promote to rook\n",
        "P@d4\t\t\t\tPuts a white pawn at d4\n\n",
    };
    for (const char* line : lines) std::printf("%s", line);
}

void Load() {
    std::printf("FEN position file: ");
    std::fflush(stdout);
    if (!ReadArgument(input_file_name)) return;
    if (!LoadFen(input_file_name)) std::printf("\n\nFile Error!\n\n");
}

void MakeBook() {
    std::printf("\nInput: ");
    std::fflush(stdout);
    if (!ReadArgument(input_file_name)) return;
    std::printf("\nOutput: ");
    std::fflush(stdout);
    if (!ReadArgument(output_file_name)) return;
    std::printf("\nExtract to ply: ");
    std::fflush(stdout);
    ReadInt(extract_ply);
    if (MakeBookFromPgn(input_file_name, output_file_name, extract_ply))
        std::printf("\nFinished!\n\n");
    else
        std::printf("\nError in compilation!\n\n");
}

// The number after a word such as st or sd; nothing when the next word is no number.
bool ReadNumber(long long& value) {
    int n = 0;
    if (!ReadInt(n)) return false;
    value = n;
    return true;
}

void MoveTime() {
    long long seconds = 0;
    const bool have = ReadNumber(seconds);
    SetMoveTime(have, seconds);
}

void Depth() {
    long long depth = 0;
    const bool have = ReadNumber(depth);
    SetFixedDepth(have, depth);
}

// Leaf counts per root move, for checking a build and timing the move machinery.
void PerftCommand() {
    long long depth = 0;
    if (!ReadNumber(depth)) return;
    if (depth < 1) depth = 1;
    if (depth > MAX_PLY - 2) depth = MAX_PLY - 2;
    const std::uint32_t start = GetTicks();
    const std::uint64_t total = PerftDivide(int(depth), [](Move m, std::uint64_t leaves) {
        std::printf("%s: %llu\n", MoveToText(m), static_cast<unsigned long long>(leaves));
    });
    const double seconds = double(GetTicks() - start) / 1000.0;
    std::printf("Total: %llu leaves in %.3f seconds, %.0f leaves per second\n", static_cast<unsigned long long>(total),
                seconds, seconds > 0 ? double(total) / seconds : 0.0);
}

void MoveEntry() {
    if (!IsCoordinateMove(user_input)) {
        char out[8] = {};
        DecodeSan(user_input, out);
        std::memcpy(user_input, out, sizeof out);
    }
    const int from = CoordinateSquare(user_input);
    const int to = CoordinateSquare(user_input + 2);
    ply = 0;
    GenMoves();
    const int i = FindListedMove(from, to, user_input[4]);
    if (i < 0) {
        std::printf("Illegal Move\n");
        return;
    }
    if (!MakeMove(move_stack[i].move)) {
        std::printf("That move would leave your king in check!\n");
        return;
    }
    ply = 0;
    if (PrintResult()) EndedGame();
}

void EngineTurn() {
    if (PrintResult()) EndedGame();
    const std::uint32_t m = Think(THINK_CONSOLE);
    if (m == 0) {
        std::printf("(no legal moves)\n");
        computer_side = NONE;
        return;
    }
    std::printf("Computer's move: %s\n", MoveToText(m));
    MakeMove(MoveFromId(m));
    ply = 0;
    if (PrintResult()) EndedGame();
}

// The table commands act on the table that keeps statistics, whichever searcher plays.
void TableCommand(void (*Searcher::*command)()) {
    if (const Searcher* s = TableSearcher(); s && s->*command) (s->*command)();
}

// Tested in this order; the first match wins, and a word that matches none is a move.
constexpr Command<void (*)()> commands[] = {
    {"on", MATCH_EXACT, [] { computer_side = turn_side; }},
    {"off", MATCH_EXACT, [] { computer_side = NONE; }},
    {"zobrist", MATCH_EXACT,
     [] { std::printf("\nZobrist key: %llu\n", static_cast<unsigned long long>(ComputeHash())); }},
    {"ttstats", MATCH_EXACT, [] { TableCommand(&Searcher::print_table_stats); }},
    {"clearstats", MATCH_EXACT, [] { TableCommand(&Searcher::clear_table_stats); }},
    {"cleartable", MATCH_EXACT, [] { TableCommand(&Searcher::clear); }},
    {"cross", MATCH_EXACT, [] { TableCommand(&Searcher::dump_table); }},
    {"load", MATCH_PREFIX4, Load},
    {"exit", MATCH_EXACT, [] { leave = true; }},
    // The word a protocol user reaches for first; it leaves the way exit does.
    {"quit", MATCH_EXACT, [] { leave = true; }},
    {"d", MATCH_EXACT, PrintBoard},
    {"bench", MATCH_EXACT, LoadBenchmark},
    {"new", MATCH_EXACT, [] { NewGame(1); }},
    {"eval", MATCH_EXACT, [] { std::printf("Assessment: %i\n", Evaluate()); }},
    {"pawneval", MATCH_EXACT,
     [] {
         BuildPawnTables();
         std::printf("Pawn structure assessment: %i\n", EvaluatePawns(side));
     }},
    {"safe", MATCH_EXACT, [] { std::printf("King safety assessment: %i\n", KingSafety(turn_side)); }},
    {"movegen", MATCH_EXACT,
     [] {
         GenMoves();
         ListMoves(0);
     }},
    {"legalgen", MATCH_EXACT,
     [] {
         GenMoves();
         ListMoves(1);
     }},
    {"clear", MATCH_EXACT,
     [] {
         NewGame(1);
         ClearBoard();
         EndSetup();
     }},
    {"nocastle", MATCH_EXACT, [] { SetCastleRights(0); }},
    {"xboard", MATCH_EXACT, [] { XboardLoop(); }},
    {"uci", MATCH_EXACT, [] { UciLoop(); }},
    {"@", MATCH_HAS_AT, [] { DropPiece(user_input); }},
    {"undo", MATCH_EXACT,
     [] {
         TakeBack();
         ply = 0;
     }},
    {"makebookpgn", MATCH_EXACT, MakeBook},
    {"help", MATCH_EXACT, Help},
    {"st", MATCH_EXACT, MoveTime},
    {"sd", MATCH_EXACT, Depth},
    {"perft", MATCH_EXACT, PerftCommand},
};

void Dispatch() {
    if (const auto* c = FindCommand(commands, user_input))
        c->run();
    else
        MoveEntry();
}

}  // namespace

void ConsoleLoop() {
    computer_side = NONE;
    leave = false;
    while (!leave) {
        turn_side = side;
        if (turn_side == computer_side) {
            EngineTurn();
            continue;
        }
        std::printf("Kestrelhaven> ");
        std::fflush(stdout);
        if (!ReadWord(user_input)) return;
        Dispatch();
    }
}
