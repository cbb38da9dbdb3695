// PGN lexing throughput: games and megabytes per second for one thread on a whole buffer, for
// the game-boundary scan, for the stream reader cutting a file into runs, and for several
// threads each lexing its own runs. Usage:
// pgn_lexer_bench [FILE.pgn...] (default: the book sources, repeated to about 200 MB).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "book/pgn/pgn_lexer.h"
#include "book/pgn/pgn_stream.h"

namespace {

constexpr std::size_t TARGET_BYTES = 200u << 20;

std::string ReadAll(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

struct Count {
    long games = 0;
    long moves = 0;
};

Count Lex(std::string_view text) {
    PgnLexer lexer(text);
    PgnGame game;
    Count c;
    while (lexer.Next(game)) {
        ++c.games;
        c.moves += static_cast<long>(game.moves.size());
    }
    return c;
}

void Report(const char* what, Count c, std::size_t bytes, double s) {
    std::fprintf(stderr, "%-28s %9ld games %11ld moves in %.3f s: %8.0f games/s %7.1f MB/s\n", what, c.games, c.moves,
                 s, static_cast<double>(c.games) / s, static_cast<double>(bytes) / (1 << 20) / s);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> names(argv + 1, argv + argc);
    if (names.empty()) names = {KH_SOURCE_DIR "/data/book/wcc-1886-1985.pgn", KH_SOURCE_DIR "/data/book/openings.pgn"};
    std::string one;
    for (const std::string& name : names) one += ReadAll(name) + "\n";
    if (one.size() < 2) {
        std::fprintf(stderr, "pgn_lexer_bench: nothing to read\n");
        return 1;
    }
    std::string text;
    while (text.size() < TARGET_BYTES) text += one;

    auto start = std::chrono::steady_clock::now();
    const Count whole = Lex(text);
    Report("one buffer, one thread", whole, text.size(), Seconds(start));

    start = std::chrono::steady_clock::now();
    const std::size_t last = LastPgnGameStart(text);
    const double scan_s = Seconds(start);
    std::fprintf(stderr, "%-28s %.3f s: %7.1f MB/s (last game at byte %zu)\n", "game-boundary scan", scan_s,
                 static_cast<double>(text.size()) / (1 << 20) / scan_s, last);

    // The reader alone, from a file the system has cached: the serial part of a parallel build.
    std::FILE* in = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), in);
    std::rewind(in);
    std::vector<std::string> chunks;
    start = std::chrono::steady_clock::now();
    PgnChunkReader reader(in);
    for (std::string chunk; reader.Next(chunk);) chunks.push_back(std::move(chunk));
    const double read_s = Seconds(start);
    std::fclose(in);
    std::fprintf(stderr, "%-28s %.3f s: %7.1f MB/s in %zu runs\n", "stream reader, runs cut", read_s,
                 static_cast<double>(text.size()) / (1 << 20) / read_s, chunks.size());

    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    std::atomic<long> games{0}, moves{0};
    std::atomic<std::size_t> next{0};
    start = std::chrono::steady_clock::now();
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t)
        pool.emplace_back([&] {
            for (std::size_t i; (i = next++) < chunks.size();) {
                const Count c = Lex(chunks[i]);
                games += c.games;
                moves += c.moves;
            }
        });
    for (std::thread& t : pool) t.join();
    const std::string label = "runs on " + std::to_string(threads) + " threads";
    Report(label.c_str(), Count{games, moves}, text.size(), Seconds(start));
    return 0;
}
