// Compiles PGN collections into a book with the engine's own compiler, so that the keys are
// exactly the engine's. Usage: makebook OUTPUT MAX_PLY LOG INPUT...
// The inputs are joined into one collection next to the output first; the per-game progress
// goes to LOG, so a build stays quiet.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "board/offsets.h"
#include "board/zobrist.h"
#include "book/own/fileio.h"

namespace {

bool Join(int count, char** inputs, const std::string& joined) {
    std::ofstream out(joined, std::ios::binary);
    for (int i = 0; i < count; ++i) {
        std::ifstream in(inputs[i], std::ios::binary);
        if (!in) {
            std::cerr << "makebook: cannot read " << inputs[i] << "\n";
            return false;
        }
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A file whose last line has no end would run its last move into the next file's tags.
        out << text << (text.empty() || text.back() == '\n' ? "\n" : "\n\n");
    }
    return static_cast<bool>(out.flush());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::cerr << "usage: makebook OUTPUT MAX_PLY LOG INPUT...\n";
        return 2;
    }
    const std::string output = argv[1];
    const int max_ply = std::atoi(argv[2]);
    const std::string joined = output + ".pgn";
    if (!Join(argc - 4, argv + 4, joined)) return 1;
    if (!std::freopen(argv[3], "w", stdout)) {
        std::cerr << "makebook: cannot write " << argv[3] << "\n";
        return 1;
    }
    InitMoveTables();
    InitZobrist();
    const int ok = MakeBookFromPgn(joined.c_str(), output.c_str(), max_ply);
    std::fflush(stdout);
    std::remove(joined.c_str());
    if (!ok) {
        // The compiler left any earlier book as it was.
        std::cerr << "makebook: compiling " << output << " failed, see " << argv[3] << "\n";
        return 1;
    }
    return 0;
}
