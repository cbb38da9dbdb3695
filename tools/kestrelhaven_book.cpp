// kestrelhaven-book: builds polyglot opening books from PGN files and merges books.
//
//   kestrelhaven-book build [--max-ply N] [--min-games N] [--threads N] [--shard] -o OUT.bin IN.pgn...
//   kestrelhaven-book merge [--min-games N] [--shard] -o OUT.bin A.bin B.bin...
#include <algorithm>
#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "board/offsets.h"
#include "board/zobrist.h"
#include "book/files/input_file.h"
#include "book/polyglot/polyglot_build.h"
#include "book/polyglot/polyglot_entry.h"

namespace {

constexpr const char* USAGE =
    "usage: kestrelhaven-book build [--max-ply N] [--min-games N] [--threads N] [--shard] [--quiet] -o OUT.bin "
    "IN.pgn...\n"
    "       kestrelhaven-book merge [--min-games N] [--shard] -o OUT.bin A.bin B.bin...\n"
    "       kestrelhaven-book --help\n"
    "  IN.pgn may be - for standard input. --shard writes the unfiltered counts of a part of the games;\n"
    "  merging such shards gives the book of all their games. merge takes polyglot books only (whole\n"
    "  16-byte entries, keys in order) and refuses any other file.\n";

struct Arguments {
    BookBuildOptions options;
    std::string output;
    std::vector<std::string> inputs;
};

bool ReadCount(const char* text, int minimum, int& value) {
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    if (!*text || *end || n < minimum || n > 1000000000) return false;
    value = int(n);
    return true;
}

// The options every command knows; each takes a number except the flags.
struct Option {
    const char* name;
    int minimum;  // for numbers
    int BookBuildOptions::*number;
    bool BookBuildOptions::*flag;
};
constexpr Option options_table[] = {
    {"--max-ply", 0, &BookBuildOptions::max_ply, nullptr}, {"--min-games", 0, &BookBuildOptions::min_games, nullptr},
    {"--threads", 1, &BookBuildOptions::threads, nullptr}, {"--shard", 0, nullptr, &BookBuildOptions::shard},
    {"--quiet", 0, nullptr, &BookBuildOptions::progress},
};

bool Parse(int argc, char** argv, Arguments& args) {
    for (int i = 2; i < argc; ++i) {
        const std::string_view word = argv[i];
        if (word == "-o" && i + 1 < argc) {
            args.output = argv[++i];
            continue;
        }
        if (word.size() > 1 && word[0] == '-' && word != "-") {
            const Option* option = nullptr;
            for (const Option& o : options_table)
                if (word == o.name) option = &o;
            if (!option) {
                std::fprintf(stderr, "kestrelhaven-book: unknown option %s\n", argv[i]);
                return false;
            }
            if (option->flag) {
                // --quiet turns progress off; the other flags turn their setting on.
                args.options.*(option->flag) = option->flag != &BookBuildOptions::progress;
                continue;
            }
            if (i + 1 >= argc || !ReadCount(argv[i + 1], option->minimum, args.options.*(option->number))) {
                std::fprintf(stderr, "kestrelhaven-book: %s needs a number of at least %d\n", argv[i], option->minimum);
                return false;
            }
            ++i;
            continue;
        }
        args.inputs.emplace_back(word);
    }
    if (args.output.empty() || args.inputs.empty()) {
        std::fprintf(stderr, "kestrelhaven-book: name the output with -o and at least one input\n");
        return false;
    }
    return true;
}

bool Write(const Arguments& args, const std::vector<PolyglotEntry>& entries) {
    if (!WritePolyglotFile(args.output.c_str(), entries)) return false;
    std::fprintf(stderr, "kestrelhaven-book: %zu entries written to %s\n", entries.size(), args.output.c_str());
    return true;
}

// A book written over its own PGN would destroy the games; merge may replace one of its inputs,
// which it has read whole before it writes.
bool OutputIsAnInput(const Arguments& args) {
    for (const std::string& input : args.inputs) {
        std::error_code ec;
        if (input == "-" || !std::filesystem::equivalent(args.output, input, ec) || ec) continue;
        std::fprintf(stderr,
                     "kestrelhaven-book: cannot write the book to %s: it is the input file %s; nothing written\n",
                     args.output.c_str(), input.c_str());
        return true;
    }
    return false;
}

// More threads than cores build no faster, and without a bound they would be started until
// the system refuses one, starving every other program's threads meanwhile.
BookBuildOptions CappedThreads(const BookBuildOptions& options) {
    BookBuildOptions capped = options;
    const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
    if (options.threads > cores) {
        std::fprintf(stderr, "kestrelhaven-book: --threads %d is more than the %d cores; building on %d threads\n",
                     options.threads, cores, cores);
        capped.threads = cores;
    }
    return capped;
}

int Build(const Arguments& args) {
    if (OutputIsAnInput(args)) return 1;
    TallyTable book;
    BuildStats stats;
    if (!TallyPgnFiles(args.inputs, CappedThreads(args.options), book, stats)) return 1;
    std::fprintf(stderr, "kestrelhaven-book: %llu games", static_cast<unsigned long long>(stats.games));
    if (stats.set_up_games || stats.illegal_games)
        std::fprintf(stderr, " (skipped: %llu from set-up positions, %llu with an illegal move)",
                     static_cast<unsigned long long>(stats.set_up_games),
                     static_cast<unsigned long long>(stats.illegal_games));
    std::fprintf(stderr, ", %zu position-move pairs\n", book.Size());
    return Write(args, args.options.shard ? ShardBook(book) : FinishedBook(book, args.options.min_games)) ? 0 : 1;
}

// "" when the file read is a polyglot book as far as its shape tells: whole 16-byte entries,
// keys in order. Anything else (a PGN file, a book of our own format) would merge as noise.
std::string WhyNotABook(const std::string& name, const std::vector<PolyglotEntry>& entries) {
    std::error_code ec;
    const std::uintmax_t bytes = std::filesystem::file_size(name, ec);
    if (!ec && bytes % POLYGLOT_ENTRY_SIZE != 0)
        return "its " + std::to_string(bytes) + " bytes are not a whole number of 16-byte entries";
    for (std::size_t i = 1; i < entries.size(); ++i)
        if (entries[i].key < entries[i - 1].key)
            return "its keys are not in order (entry " + std::to_string(i + 1) + " has a smaller key than entry " +
                   std::to_string(i) + ")";
    return "";
}

int Merge(const Arguments& args) {
    TallyTable book;
    std::vector<PolyglotEntry> entries;
    for (const std::string& name : args.inputs) {
        if (!ReadPolyglotFile(name.c_str(), entries)) return 1;
        const std::string why = WhyNotABook(name, entries);
        if (!why.empty()) {
            std::fprintf(stderr, "kestrelhaven-book: %s is not a polyglot book: %s; nothing written\n", name.c_str(),
                         why.c_str());
            return 1;
        }
        AddBookEntries(book, entries);
    }
    if (args.options.shard) return Write(args, ShardBook(book)) ? 0 : 1;
    HalveTotals(book);
    return Write(args, FinishedBook(book, args.options.min_games)) ? 0 : 1;
}

struct Command {
    const char* name;
    int (*run)(const Arguments&);
};
constexpr Command commands[] = {{"build", Build}, {"merge", Merge}};

// A system that refuses threads or memory stops the run with a message, not an abort.
int RunCommand(const Command& c, const Arguments& args) {
    try {
        return c.run(args);
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "kestrelhaven-book: out of memory; nothing written\n");
    } catch (const std::system_error& e) {
        std::fprintf(stderr, "kestrelhaven-book: %s; nothing written\n", e.what());
    }
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    // A file size limit (ulimit -f) then fails the write, which is reported and leaves no
    // temporary file behind, instead of killing the program in the middle of it.
    std::signal(SIGXFSZ, SIG_IGN);
    // Every line the tool writes names it, the file problems the book's files report too.
    file_problem_program = "kestrelhaven-book";
    // The builder replays games on the engine's board, which needs its tables.
    InitMoveTables();
    InitZobrist();
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") != 0 && std::strcmp(argv[i], "-h") != 0) continue;
        std::fputs(USAGE, stdout);
        return 0;
    }
    for (const Command& c : commands) {
        if (argc < 2 || std::strcmp(argv[1], c.name) != 0) continue;
        Arguments args;
        if (!Parse(argc, argv, args)) {
            std::fputs(USAGE, stderr);
            return 2;
        }
        return RunCommand(c, args);
    }
    std::fputs(USAGE, stderr);
    return 2;
}
