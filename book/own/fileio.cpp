#include "book/own/fileio.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "board/board.h"
#include "board/notation.h"
#include "board/ticks.h"
#include "book/files/input_file.h"
#include "book/files/output_file.h"
#include "book/own/book.h"
#include "book/own/probe.h"
#include "book/pgn/pgn.h"
#include "book/pgn/pgn_lexer.h"
#include "book/pgn/pgn_stream.h"

namespace {

enum class GameEnd { DONE, WRITE_FAILED };

// Long enough for any SAN move with its marks; a longer word is no move and is refused whole.
constexpr std::size_t SAN_CHARS = 15;

void SkipRest(int number, const char* token) {
    std::printf("Game %i: cannot play %s, rest of game skipped.\n", number, token);
}

// Enters one game's moves, each before it is played. A move that cannot be decoded or is not
// legal here gives no record; the rest of its game is skipped, since every later position
// would be wrong. A game set up from a position of its own is skipped at its first move.
GameEnd CompileGame(std::FILE* out, const PgnGame& game, int number, int max_ply) {
    int entered = 0;
    for (const std::string_view move : game.moves) {
        char token[SAN_CHARS + 1] = {};
        move.copy(token, std::min(move.size(), SAN_CHARS));
        if (StartsFromSetUp(game)) return SkipRest(number, token), GameEnd::DONE;
        char san[sizeof token];
        std::memcpy(san, token, sizeof san);
        char text[8];
        DecodeSan(san, text);
        const std::uint32_t id = ParseMove(text);
        if (id == 0 || !IsLegalMove(id)) return SkipRest(number, token), GameEnd::DONE;
        if (!WriteBookEntry(out, BookEntry{hash, id, 0})) return GameEnd::WRITE_FAILED;
        MakeMove(MoveFromId(id));
        ply = 0;
        if (++entered > max_ply) break;
    }
    return GameEnd::DONE;
}

// True when both names lead to one file, through any path, symlink or hard link.
bool SameFile(const char* a, const char* b) {
    std::error_code ec;
    return std::filesystem::equivalent(a, b, ec) && !ec;
}

// Opens the PGN input and the book's temporary output; false, with the reason on standard
// error and nothing written, when either cannot be used.
bool OpenFiles(const char* input_name, const char* output_name, std::FILE*& in, OutputFile& out) {
    in = OpenInputFile(input_name, "rb", Report::ALL);
    if (!in) return false;
    if (SameFile(input_name, output_name)) {
        std::fprintf(stderr, "Cannot write the book to %s: it is the input file %s; nothing written\n", output_name,
                     input_name);
    } else if (OpenOutputFile(out, output_name)) {
        return true;
    }
    std::fclose(in);
    return false;
}

}  // namespace

int MakeBookFromPgn(const char* input_name, const char* output_name, int max_ply) {
    NewGame(1);
    std::FILE* in = nullptr;
    OutputFile book_file;
    if (!OpenFiles(input_name, output_name, in, book_file)) return 0;
    std::FILE* out = book_file.file;
    const std::uint32_t start = GetTicks();
    // Every move of a game goes into the 800-entry history, and the legality tests need one
    // entry more above it.
    max_ply = std::min(max_ply, HistRoom() - 1);

    bool written = WriteBookHeader(out);
    int games = 0;
    PgnChunkReader chunks(in);
    std::string chunk;
    PgnGame game;
    while (written && chunks.Next(chunk)) {
        PgnLexer lexer(chunk);
        while (written && lexer.Next(game)) {
            // Moves before any tag section are no game, as they never were.
            if (game.tags.empty()) continue;
            NewGame(0);
            written = CompileGame(out, game, games + 1, max_ply) == GameEnd::DONE;
            if (!written) break;
            ++games;
            std::printf("Games parsed: %i\n", games);
        }
    }
    if (!written) ReportFileProblem("write", output_name, std::strerror(errno));
    NewGame(0);
    const bool read = !ReadFailed(in, input_name);
    std::fclose(in);
    // The old book stays as it was unless the new one is complete.
    if (!written || !read)
        DiscardOutputFile(book_file);
    else
        written = CommitOutputFile(book_file);
    if (!written) std::printf("Cannot write book file %s.\n", output_name);
    if (!written || !read) return 0;
    const std::uint32_t elapsed = GetTicks() - start;
    std::printf("Successfully parsed %i games in %.4g seconds.\n", games, elapsed / 1000.0);
    std::printf("Book IO Version: %s\n\n", BOOK_IO_VERSION);
    return 1;
}
