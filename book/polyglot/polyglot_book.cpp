#include "book/polyglot/polyglot_book.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "board/board.h"
#include "board/movegen.h"
#include "board/random.h"
#include "book/files/data_files.h"
#include "book/files/input_file.h"
#include "book/own/book.h"
#include "book/own/probe.h"
#include "book/polyglot/polyglot_key.h"

std::vector<PolyglotEntry> polyglot_book;

namespace {

struct Candidate {
    std::uint32_t move;
    std::uint32_t weight;
};

bool EndsWith(const char* name, const char* suffix) {
    const std::size_t n = std::strlen(name), k = std::strlen(suffix);
    return n >= k && std::strcmp(name + n - k, suffix) == 0;
}

// Keys rise through the first entries, as a sort by key leaves them.
bool LooksSorted(std::FILE* f) {
    unsigned char bytes[POLYGLOT_ENTRY_SIZE];
    std::uint64_t last = 0;
    for (int i = 0; i < 64 && std::fread(bytes, 1, sizeof bytes, f) == sizeof bytes; ++i) {
        const std::uint64_t key = DecodePolyglotEntry(bytes).key;
        if (key < last) return false;
        last = key;
    }
    return true;
}

// The generator's move whose code this is, or 0: a code the generator does not produce here
// (a corrupt entry, a key collision) is never handed to MakeMove.
std::uint32_t GeneratedMove(std::uint16_t code) {
    GenMoves();
    for (int i = first_move[ply]; i < first_move[ply + 1]; ++i)
        if (PolyglotMove(move_stack[i].move) == code) return MoveId(move_stack[i].move);
    return 0;
}

std::vector<Candidate> Candidates(std::uint64_t key) {
    const auto [first, last] =
        std::equal_range(polyglot_book.begin(), polyglot_book.end(), PolyglotEntry{key, 0, 0, 0},
                         [](const PolyglotEntry& a, const PolyglotEntry& b) { return a.key < b.key; });
    std::vector<Candidate> found;
    found.reserve(std::size_t(last - first));
    // Each code is checked once: a book may repeat an entry many thousand times.
    std::vector<std::pair<std::uint16_t, std::uint32_t>> checked;  // code, legal move or 0
    for (auto it = first; it != last; ++it) {
        if (it->weight == 0) continue;
        auto known = std::find_if(checked.begin(), checked.end(), [&](const auto& c) { return c.first == it->move; });
        if (known == checked.end()) {
            const std::uint32_t move = GeneratedMove(it->move);
            checked.emplace_back(it->move, move && IsLegalMove(move) ? move : 0);
            known = checked.end() - 1;
        }
        if (known->second) found.push_back(Candidate{known->second, it->weight});
    }
    return found;
}

// A draw in [0, total). Two 15-bit draws cover the totals real books have; a crafted book can
// repeat an entry until its weights pass 2^30, and four draws keep its draw even too.
std::uint64_t Draw(std::uint64_t total) {
    std::uint64_t r = std::uint64_t(Rand()) << 15 | std::uint64_t(Rand());
    if (total > std::uint64_t(1) << 30) r = r << 30 | std::uint64_t(Rand()) << 15 | std::uint64_t(Rand());
    return r % total;
}

}  // namespace

bool IsPolyglotBookFile(const char* name) {
    std::FILE* f = OpenInputFile(FindDataFile(name).c_str(), "rb", Report::QUIET);
    if (!f) return false;
    const long length = FileLength(f);
    const bool ours = ReadBookHeader(f) == BookRead::LOADED;
    std::fseek(f, 0, SEEK_SET);
    const bool polyglot =
        !ours && (EndsWith(name, ".bin") || (length > 0 && length % POLYGLOT_ENTRY_SIZE == 0 && LooksSorted(f)));
    std::fclose(f);
    return polyglot;
}

bool ReadPolyglotBook(std::FILE* f, const char* name, std::vector<PolyglotEntry>& entries, std::string* why) {
    const bool read = ReadPolyglotEntries(f, name, entries, why);
    // A book edited by hand may have lost its order; the binary search needs it back. Builders
    // write books in order, and one with entries added at its end is mostly in order: only what
    // follows the ordered beginning is sorted, then merged into it, in the order a stable sort
    // of the whole would give.
    const auto by_key = [](const PolyglotEntry& a, const PolyglotEntry& b) { return a.key < b.key; };
    const auto ordered_end = std::is_sorted_until(entries.begin(), entries.end(), by_key);
    std::stable_sort(ordered_end, entries.end(), by_key);
    std::inplace_merge(entries.begin(), ordered_end, entries.end(), by_key);
    return read;
}

void AllocPolyglotBook(const char* name) {
    const long length = BookFileLength(name);
    const int entries = length > 0 ? int(length / POLYGLOT_ENTRY_SIZE) : 0;
    std::printf("Openning book memory allocated.\n");
    std::printf("Book size: %d\tBook memory footprint: %.2f MB\n", entries,
                static_cast<double>(static_cast<float>(entries) * 16.0f / 1000000.0f));
}

int LoadPolyglotBook(const char* name) {
    const std::string path = FindDataFile(name);
    std::FILE* f = OpenInputFile(path.c_str(), "rb", Report::UNUSUAL);
    if (!f) {
        polyglot_book.clear();
        std::printf("Book file %s not found.\n", name);
        return 0;
    }
    // Like LoadBook, a read error is reported and whatever was read stays loaded.
    ReadPolyglotBook(f, path.c_str(), polyglot_book);
    std::fclose(f);
    std::printf("Opening book %s loaded!\n", name);
    return 1;
}

std::uint32_t DrawPolyglotMove(int& chosen, int& count) {
    chosen = count = 0;
    if (polyglot_book.empty()) return 0;
    const std::vector<Candidate> found = Candidates(PolyglotKey());
    if (found.empty()) return 0;
    // 64 bits: 65,537 entries of weight 65535 already wrap 32 bits (to 0 when one more is added).
    std::uint64_t total = 0;
    std::size_t best = 0;
    for (std::size_t i = 0; i < found.size(); ++i) {
        total += found[i].weight;
        if (found[i].weight > found[best].weight) best = i;
    }
    std::size_t pick = best;
    if (!settings.best_book_move) {
        std::uint64_t r = Draw(total);
        for (pick = 0; r >= found[pick].weight; ++pick) r -= found[pick].weight;
    }
    chosen = int(pick + 1);
    count = int(found.size());
    return found[pick].move;
}

std::uint32_t ProbePolyglotBook() {
    int chosen = 0, count = 0;
    const std::uint32_t move = DrawPolyglotMove(chosen, count);
    if (count) std::printf("Choosing move %i from %i possible moves in book.\n", chosen, count);
    return move;
}
