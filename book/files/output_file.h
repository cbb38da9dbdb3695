// Files written whole or not at all. The bytes go to a temporary file in the target's folder,
// which replaces the target (by a rename, which is atomic within one file system) only once it
// is complete and closed. A write that fails part-way, on a full disk for instance, leaves the
// old file exactly as it was and no temporary file behind.
#pragma once
#include <cstddef>
#include <cstdio>
#include <string>

struct OutputFile {
    std::FILE* file = nullptr;  // the temporary file; write through this
    std::string target;         // the file it will replace (a symlink's target, not the link)
    std::string temp;
};

// Creates the temporary file for `target`. False, with the reason on standard error, when it
// cannot be created; nothing is then on disk.
bool OpenOutputFile(OutputFile& out, const char* target);
// Flushes, closes and renames the temporary file over the target. False, with the reason on
// standard error, when any write, the close or the rename failed; the temporary file is then
// removed and the target untouched.
bool CommitOutputFile(OutputFile& out);
// Closes and removes the temporary file; the target stays as it was.
void DiscardOutputFile(OutputFile& out);

// The whole of `bytes` as the new content of `target`, by the steps above.
bool WriteWholeFile(const char* target, const void* bytes, std::size_t size);
