// One console session from fuzz bytes: the words go to the real console loop, in a fresh folder
// holding the files the words may name.
#pragma once
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>

#include <sys/stat.h>

#include "frontend/console.h"
#include "fuzz/harness.h"

namespace fuzz {

inline bool IsBlankChar(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// File names stay inside the session's folder: no absolute path and no way up out of it.
inline void KeepNamesLocal(std::string& text, std::size_t begin = 0, std::size_t end = std::string::npos) {
    for (std::size_t i = begin; i < text.size() && i < end; ++i)
        if (text[i] == '/') text[i] = '_';
}

// UCI options that would take the machine rather than test the engine: a table of gigabytes
// (each new game clears all of it) is cut to 16 MB, and a book named by path stays inside the
// folder. The option's name is matched the way the driver matches it, in any case.
inline void CapUciOptions(std::string& text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        const std::size_t end = std::min(text.find('\n', begin), text.size());
        std::string lower = text.substr(begin, end - begin);
        for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
        const std::size_t value = lower.find(" value ");
        if (lower.find("setoption") != std::string::npos && value != std::string::npos) {
            if (lower.find("hash") != std::string::npos) {
                // The number as the driver reads it: after any blanks, with its sign.
                std::size_t number = begin + value + 7;
                while (number < end && IsBlankChar(text[number])) ++number;
                std::size_t stop = number;
                if (stop < end && (text[stop] == '+' || text[stop] == '-')) ++stop;
                const std::size_t digits = stop;
                while (stop < end && std::isdigit(static_cast<unsigned char>(text[stop]))) ++stop;
                if (stop - digits > 2 || (stop > digits && std::atoi(text.substr(number, stop - number).c_str()) > 16))
                    text.replace(number, stop - number, "16");
            }
            if (lower.find("bookfile") != std::string::npos) KeepNamesLocal(text, begin, end);
        }
        begin = std::min(text.find('\n', begin), text.size()) + 1;
    }
}

// The files a session may name: those the console transcripts load, a position and a game,
// and special files under book names (FIFOs nobody writes, a folder), which no reader may open
// and wait on.
inline void SeedSessionFiles(const FreshDir& dir) {
    for (const char* fifo : {"pipe.bin", "pipe.khv"}) mkfifo(dir.File(fifo).c_str(), 0600);
    std::error_code ec;
    fs::create_directory(dir.File("folder.khv"), ec);
    static const NamedFiles files = ReadTranscriptFiles("console_");
    for (const auto& [name, bytes] : files) WriteText(dir.File(name.c_str()), bytes);
    WriteText(dir.File("p.fen"), "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1\n");
    WriteText(dir.File("g.pgn"), "[Event \"x\"]\n1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 1-0\n");
    WriteFile(dir.File("one.bin"), ONE_POLYGLOT_ENTRY, sizeof ONE_POLYGLOT_ENTRY);
    std::string book;
    if (ReadFile(BaseDir() + "/small.khv", book)) WriteText(dir.File("small.khv"), book);
}

enum class Names { LOCAL, AS_GIVEN, UCI };

struct SessionEnd {
    bool quit;    // through the quit hook, as the protocol drivers always end
    bool at_end;  // with all of the input read
};

// Runs the console on the text until it ends or quits. The protocol names no files, and its
// slashes (1/2-1/2, 40/5) may stay as given.
inline SessionEnd RunSession(std::string text, Names names) {
    if (names == Names::LOCAL) KeepNamesLocal(text);
    // The console enters UCI through its own word, with the same options to cap.
    if (names != Names::AS_GIVEN) CapUciOptions(text);
    if (text.empty()) text.push_back(' ');
    // Only the book compiler writes. A session that cannot name it reads the files of a kept
    // folder, seeded once; one that can gets a fresh folder seeded the same way.
    static bool kept_seeded = false;
    const bool writes = text.find("makebookpgn") != std::string::npos;
    FreshDir dir(writes ? FreshDir::FRESH : FreshDir::KEPT, writes ? "run" : "kept");
    if (writes || !kept_seeded) {
        SeedSessionFiles(dir);
        kept_seeded = kept_seeded || !writes;
    }
    std::FILE* in = fmemopen(text.data(), text.size(), "r");
    if (!in) std::abort();
    SetInputStream(in);
    SessionEnd end{false, false};
    try {
        ConsoleLoop();
    } catch (const Quit&) {
        end.quit = true;
    }
    end.at_end = std::feof(in) != 0;
    SetInputStream(nullptr);
    std::fclose(in);
    return end;
}

// The position a session left; see Key.
inline void CheckSessionEnd(const SessionEnd& end) {
    CheckPosition(end.at_end ? Key::MAY_BE_MID_EDIT : Key::MUST_MATCH);
}

}  // namespace fuzz
