// What a training file holds so far, kept beside it as "<out>.progress": two lines,
// "games N" and "bytes M".
#pragma once
#include <string>

struct GeneratorProgress {
    long long games = 0;
    long long bytes = 0;
};

std::string ProgressPath(const std::string& out);
// False when the file exists but does not read as a progress file; a missing file reads as
// no games and no bytes.
bool ReadProgress(const std::string& out, GeneratorProgress& p);
// Writes a new file and renames it over the old one, so an interruption leaves one or the other.
bool WriteProgress(const std::string& out, const GeneratorProgress& p);
