// Reading PGN from a stream in runs of whole games, so that a collection of any size is lexed in
// bounded memory and the runs can be handed to several threads, each with its own PgnLexer.
#pragma once
#include <cstddef>
#include <cstdio>
#include <string>

class PgnChunkReader {
public:
    // Reads `in` (not closed here) in blocks of about `block` bytes.
    explicit PgnChunkReader(std::FILE* in, std::size_t block = std::size_t{1} << 20);

    // Puts the next run of whole games into `chunk`; false once the input is used up. A game is
    // never split between two runs, and lexing the runs one after another gives exactly the
    // games of lexing the whole input at once. A run may also hold only text between games.
    // Only text of MAX_RUN_BYTES without a game start is handed out cut, as a run of its own.
    static constexpr std::size_t MAX_RUN_BYTES = std::size_t{4} << 20;
    bool Next(std::string& chunk);
    // True when reading stopped on a read error rather than at the end of the input.
    bool Failed() const { return failed_; }

private:
    void ReadBlock(std::size_t bytes);

    std::FILE* in_;
    std::size_t block_;
    std::string pending_;  // read but not handed out: the last game, perhaps cut short
    bool done_ = false;    // nothing more to read
    bool failed_ = false;
};
