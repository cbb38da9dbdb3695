// Words typed at the console prompt, including everything the console can reach from there:
// position loading, drops, the book compiler and, through "xboard", the protocol driver.
#include <cstdio>
#include <vector>

#include "frontend/console.h"
#include "fuzz/harness.h"

namespace {

// Files the words may name: a position and a small game collection.
void SeedFiles() {
    static const char fen[] = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1\n";
    static const char pgn[] = "[Event \"x\"]\n1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 1-0\n";
    fuzz::WriteFile(fuzz::ScratchFile("p.fen"), reinterpret_cast<const std::uint8_t*>(fen), sizeof fen - 1);
    fuzz::WriteFile(fuzz::ScratchFile("g.pgn"), reinterpret_cast<const std::uint8_t*>(pgn), sizeof pgn - 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::StartUp();
    static bool seeded = false;
    if (!seeded) {
        SeedFiles();
        seeded = true;
    }
    fuzz::Reset();
    std::vector<char> text(data, data + size);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // File names stay inside the scratch directory.
        if (text[i] == '/') text[i] = '_';
        // perft takes its depth at face value; deep counts are a user's choice, not a fault.
        if (i + 5 <= text.size() && std::memcmp(&text[i], "perft", 5) == 0) text[i] = 'P';
    }
    if (text.empty()) text.push_back(' ');
    std::FILE* in = fmemopen(text.data(), text.size(), "r");
    if (!in) return 0;
    SetInputStream(in);
    try {
        fuzz::InScratchDir here;
        ConsoleLoop();
    } catch (const fuzz::Quit&) {
    }
    SetInputStream(nullptr);
    std::fclose(in);
    fuzz::CheckPosition();
    return 0;
}
