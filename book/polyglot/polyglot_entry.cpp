/*
 * Converts polyglot entries between memory and their 16-byte big-endian form, and carries whole
 * books between files and vectors. EncodePolyglotEntry and DecodePolyglotEntry use the same
 * offsets and widths, so a change to one needs the same change in the other. Reading and writing
 * both go through a buffer of 4096 entries, and ReadPolyglotFile only adds opening and closing
 * around ReadPolyglotEntries.
 */
#include "book/polyglot/polyglot_entry.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <string>

#include "book/files/input_file.h"
#include "book/files/output_file.h"

namespace {

// Stores the highest byte first whatever the machine's own byte order: 0x031C in two bytes becomes
// 03, then 1C.
void PutBe(unsigned char* p, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) p[i] = static_cast<unsigned char>(value >> (8 * (bytes - 1 - i)));
}

std::uint64_t GetBe(const unsigned char* p, int bytes) {
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) value = value << 8 | p[i];
    return value;
}

}  // namespace

void EncodePolyglotEntry(const PolyglotEntry& e, unsigned char* bytes) {
    PutBe(bytes, e.key, 8);
    PutBe(bytes + 8, e.move, 2);
    PutBe(bytes + 10, e.weight, 2);
    PutBe(bytes + 12, e.learn, 4);
}

PolyglotEntry DecodePolyglotEntry(const unsigned char* bytes) {
    return PolyglotEntry{GetBe(bytes, 8), static_cast<std::uint16_t>(GetBe(bytes + 8, 2)),
                         static_cast<std::uint16_t>(GetBe(bytes + 10, 2)),
                         static_cast<std::uint32_t>(GetBe(bytes + 12, 4))};
}

bool ReadPolyglotEntries(std::FILE* f, const char* name, std::vector<PolyglotEntry>& entries, std::string* why) {
    entries.clear();
    const auto refuse = [&](const std::string& reason) {
        entries.clear();
        // clear() alone would keep the capacity, which can be large when memory has just run out.
        entries.shrink_to_fit();
        ReportFileProblem("read", name, reason.c_str());
        if (why) *why = reason;
        return false;
    };
    // The length of a file, judged before its entries are read; a stream has none.
    const long start = std::ftell(f);
    // The position is put back afterwards because reading begins where the caller left the stream,
    // and only the bytes from there on count towards the limit.
    if (start >= 0 && std::fseek(f, 0, SEEK_END) == 0) {
        const long long length = std::ftell(f);
        std::fseek(f, start, SEEK_SET);
        if (length - start > POLYGLOT_MAX_BYTES)
            return refuse("it has " + std::to_string(length - start) + " bytes, more than a book may have (" +
                          std::to_string(POLYGLOT_MAX_BYTES) + ")");
    }
    try {
        // 64 KiB reads are as quick as larger ones, and a buffer this size is reused by the
        // allocator instead of being mapped and zeroed afresh for every book read.
        std::vector<unsigned char> buffer(POLYGLOT_ENTRY_SIZE * 4096);
        std::size_t carry = 0, bytes = 0;
        for (;;) {
            const std::size_t got = std::fread(buffer.data() + carry, 1, buffer.size() - carry, f);
            // A stream gets the same bound as a file, as it goes.
            if ((bytes += got) > std::size_t(POLYGLOT_MAX_BYTES))
                return refuse("it has more bytes than a book may have (" + std::to_string(POLYGLOT_MAX_BYTES) + ")");
            const std::size_t have = carry + got;
            const std::size_t whole = have - have % POLYGLOT_ENTRY_SIZE;
            for (std::size_t at = 0; at < whole; at += POLYGLOT_ENTRY_SIZE)
                entries.push_back(DecodePolyglotEntry(buffer.data() + at));
            // A read may end inside an entry. With 100 bytes in the buffer, 96 are decoded and the
            // last 4 move to the front, where the next read continues them. The carry stays below
            // 16 bytes, so there is room for more and a read of nothing means the end or an error,
            // not a full buffer.
            carry = have - whole;
            std::memmove(buffer.data(), buffer.data() + whole, carry);
            if (got == 0) break;
        }
    } catch (const std::bad_alloc&) {
        return refuse("there is not enough memory for its entries");
    }
    if (!std::ferror(f)) return true;
    // Saved first, since the calls made while reporting may overwrite errno.
    const int error = errno;
    ReadFailed(f, name);
    if (why) *why = std::strerror(error);
    return false;
}

bool ReadPolyglotFile(const char* name, std::vector<PolyglotEntry>& entries, std::string* why) {
    std::FILE* f = OpenInputFile(name, "rb", Report::ALL);
    if (!f) {
        if (why) *why = RegularFileProblem(name);
        return false;
    }
    const bool ok = ReadPolyglotEntries(f, name, entries, why);
    std::fclose(f);
    return ok;
}

bool WritePolyglotFile(const char* name, const std::vector<PolyglotEntry>& entries) {
    OutputFile out;
    if (!OpenOutputFile(out, name)) return false;
    std::vector<unsigned char> bytes(POLYGLOT_ENTRY_SIZE * 4096);
    std::size_t used = 0;
    bool ok = true;
    for (std::size_t i = 0; i < entries.size() && ok; ++i) {
        EncodePolyglotEntry(entries[i], bytes.data() + used);
        used += POLYGLOT_ENTRY_SIZE;
        // The buffer holds a whole number of entries, so `used` meets its size exactly. 5000
        // entries go out as 4096 and then 904; an empty book writes nothing and is still
        // committed.
        if (used == bytes.size() || i + 1 == entries.size()) {
            ok = std::fwrite(bytes.data(), 1, used, out.file) == used;
            used = 0;
        }
    }
    // A failed write leaves the error flag set, and the commit reports it and keeps the old file.
    return CommitOutputFile(out) && ok;
}
