// Book compiler throughput on a 10,000-game collection to ply 20, and the cost of one probe in
// a book of that size. Usage: book_bench [REPO_ROOT]. The figures go to stderr; the compiler's
// own progress lines go to a log in the temp folder.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/offsets.h"
#include "board/random.h"
#include "board/zobrist.h"
#include "book/own/book.h"
#include "book/own/fileio.h"
#include "book/own/probe.h"

namespace fs = std::filesystem;

namespace {

constexpr int GAMES = 10000;
constexpr int PROBES = 200;

// One game per entry: a tag section that follows move text (or the start) begins a new one.
std::vector<std::string> SplitGames(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::string> games;
    std::string line;
    bool in_tags = false;
    while (std::getline(in, line)) {
        const bool tag = !line.empty() && line[0] == '[';
        if (tag && !in_tags) games.emplace_back();
        if (!line.empty()) in_tags = tag;
        if (!games.empty()) games.back() += line + "\n";
    }
    return games;
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

double MicrosPerProbe() {
    const auto start = std::chrono::steady_clock::now();
    std::uint32_t sink = 0;
    for (int i = 0; i < PROBES; ++i) sink ^= ProbeBook();
    const double us = Seconds(start) * 1e6 / PROBES;
    return sink == 0xFFFFFFFFu ? 0 : us;  // keeps the probes from being optimised away
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path root = argc > 1 ? fs::path(argv[1]) : fs::path(__FILE__).parent_path().parent_path();
    std::vector<std::string> source;
    for (const char* name : {"wcc-1886-1985.pgn", "openings.pgn"}) {
        const fs::path file = root / "data" / "book" / name;
        if (!fs::exists(file)) continue;
        const std::vector<std::string> games = SplitGames(file);
        source.insert(source.end(), games.begin(), games.end());
        std::cerr << file.string() << ": " << games.size() << " games\n";
    }
    if (source.empty()) {
        std::cerr << "book_bench: no games under " << (root / "data" / "book").string() << "\n";
        return 1;
    }

    const fs::path tmp =
        fs::temp_directory_path() /
        ("kh-book-bench-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    fs::create_directories(tmp);
    const std::string pgn = (tmp / "games.pgn").string(), out = (tmp / "games.khv").string();
    {
        std::ofstream f(pgn, std::ios::binary);
        for (int i = 0; i < GAMES; ++i) f << source[static_cast<std::size_t>(i) % source.size()] << "\n";
    }
    if (!std::freopen((tmp / "compiler.log").string().c_str(), "w", stdout)) return 1;

    InitMoveTables();
    InitZobrist();
    auto start = std::chrono::steady_clock::now();
    const int ok = MakeBookFromPgn(pgn.c_str(), out.c_str(), 20);
    const double compile_s = Seconds(start);
    if (!ok) {
        std::cerr << "book_bench: compilation failed\n";
        return 1;
    }

    AllocBook(out.c_str());
    LoadBook(out.c_str());
    std::fflush(stdout);
    SeedRand(1);
    NewGame(0);
    const double found_us = MicrosPerProbe();
    hash ^= 0x9E3779B97F4A7C15ull;  // a key no game reached
    const double absent_us = MicrosPerProbe();
    NewGame(0);

    std::fprintf(stderr, "compiled %d games to ply 20 in %.3f s: %.0f games/s, %d records (%.2f MB)\n", GAMES,
                 compile_s, GAMES / compile_s, book_size, static_cast<double>(book_footprint_mb));
    std::fprintf(stderr, "probe, initial position (found): %.1f us\n", found_us);
    std::fprintf(stderr, "probe, absent position: %.1f us\n", absent_us);
    FreeBook();
    std::fflush(stdout);
    std::error_code ignored;
    fs::remove_all(tmp, ignored);
    return 0;
}
