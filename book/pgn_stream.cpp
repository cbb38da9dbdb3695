#include "book/pgn_stream.h"

#include "book/pgn_lexer.h"

PgnChunkReader::PgnChunkReader(std::FILE* in, std::size_t block) : in_(in), block_(block > 0 ? block : 1) {}

void PgnChunkReader::ReadBlock(std::size_t bytes) {
    const std::size_t old = pending_.size();
    pending_.resize(old + bytes);
    const std::size_t got = std::fread(pending_.data() + old, 1, bytes, in_);
    pending_.resize(old + got);
    if (got < bytes) {
        done_ = true;
        failed_ = std::ferror(in_) != 0;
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
        if (cut > 0) {
            chunk.assign(pending_, 0, cut);
            pending_.erase(0, cut);
            return true;
        }
    }
}
