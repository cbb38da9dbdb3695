// Polyglot book files: 16-byte entries, every field big-endian, sorted by key.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct PolyglotEntry {
    std::uint64_t key;     // position before the move
    std::uint16_t move;    // PolyglotMoveCode
    std::uint16_t weight;  // relative chance of the move; 0 means never play it
    std::uint32_t learn;   // free for tools; our builder keeps a shard's game count here
};
inline constexpr int POLYGLOT_ENTRY_SIZE = 16;

void EncodePolyglotEntry(const PolyglotEntry& e, unsigned char* bytes);
PolyglotEntry DecodePolyglotEntry(const unsigned char* bytes);

// No book is larger: the entries are held in memory, as many bytes as the file has, and the
// largest books there are hold a few hundred megabytes.
inline constexpr long long POLYGLOT_MAX_BYTES = 1LL << 30;

// Reads every whole entry that follows in `f`; a trailing partial entry is ignored. False when
// reading failed, the file is larger than POLYGLOT_MAX_BYTES (refused before anything is read)
// or there is no memory for its entries, with the reason on standard error under `name` and in
// `why` when given; `entries` is then empty unless a read failed part-way.
bool ReadPolyglotEntries(std::FILE* f, const char* name, std::vector<PolyglotEntry>& entries,
                         std::string* why = nullptr);
// The whole file; false, with the reason on standard error, when it cannot be opened or read.
bool ReadPolyglotFile(const char* name, std::vector<PolyglotEntry>& entries, std::string* why = nullptr);
// Replaces `name` with the entries only once every byte is written; false, with the reason on
// standard error, and the old file untouched otherwise.
bool WritePolyglotFile(const char* name, const std::vector<PolyglotEntry>& entries);
