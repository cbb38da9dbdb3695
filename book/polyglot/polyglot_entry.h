// Polyglot book files: 16-byte entries, every field big-endian, sorted by key.
#pragma once
#include <cstdint>
#include <cstdio>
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

// Reads every whole entry that follows in `f`; a trailing partial entry is ignored. False when
// reading failed (the reason is on standard error, under `name`).
bool ReadPolyglotEntries(std::FILE* f, const char* name, std::vector<PolyglotEntry>& entries);
// The whole file; false, with the reason on standard error, when it cannot be opened or read.
bool ReadPolyglotFile(const char* name, std::vector<PolyglotEntry>& entries);
// Replaces `name` with the entries only once every byte is written; false, with the reason on
// standard error, and the old file untouched otherwise.
bool WritePolyglotFile(const char* name, const std::vector<PolyglotEntry>& entries);
