#include "book/pgn/pgn_stream.h"

#include "book/pgn/pgn_lexer.h"

PgnChunkReader::PgnChunkReader(std::FILE* in, std::size_t block) : in_(in), block_(block > 0 ? block : 1) {}

// Reads in small pieces and appends what came, so a short file costs its own size and not a
// zero-filled block.
void PgnChunkReader::ReadBlock(std::size_t bytes) {
    char piece[1 << 15];
    while (bytes > 0) {
        const std::size_t ask = bytes < sizeof piece ? bytes : sizeof piece;
        const std::size_t got = std::fread(piece, 1, ask, in_);
        pending_.append(piece, got);
        bytes -= got;
        if (got < ask) {
            done_ = true;
            failed_ = std::ferror(in_) != 0;
            return;
        }
    }
}

bool PgnChunkReader::Next(std::string& chunk) {
    for (std::size_t bytes = block_;; bytes = pending_.size()) {
        // A game longer than a block doubles what is read, so the text is scanned again only
        // a few times however long that game is.
        if (!done_) ReadBlock(bytes);
        if (done_) {
            // Everything left is the input's last run, its last game ended by the end itself.
            chunk.swap(pending_);
            pending_.clear();
            return !chunk.empty();
        }
        // The last game may go on in the next block: keep it back. While the text holds a
        // single game, read on until a second one starts or the input ends.
        const std::size_t cut = LastPgnGameStart(pending_);
        // Text without a game start in MAX_RUN_BYTES is no game anyone played: it goes out as
        // it stands, cut there, so memory stays bounded whatever the input.
        if (cut == 0 && pending_.size() >= MAX_RUN_BYTES) {
            chunk.swap(pending_);
            pending_.clear();
            return true;
        }
        if (cut > 0) {
            chunk.assign(pending_, 0, cut);
            pending_.erase(0, cut);
            return true;
        }
    }
}
