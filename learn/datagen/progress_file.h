// What a data file holds so far, kept beside it as "<out>.progress": the games and bytes
// written, and the settings that made them (a resume must use the same), one "name value" a line.
#pragma once
#include <cstdint>
#include <string>

struct ProgressSettings {
    std::uint64_t seed = 0;
    long long first_game = 0;
    long long nodes = 0;
    int random_plies = 0;
    bool operator==(const ProgressSettings&) const = default;
};

struct GeneratorProgress {
    long long games = 0;
    long long bytes = 0;
    ProgressSettings settings;
};

std::string ProgressPath(const std::string& out);
std::string DescribeSettings(const ProgressSettings& s);
// False when the file exists but does not read as a progress file; a missing file reads as
// no games and no bytes.
bool ReadProgress(const std::string& out, GeneratorProgress& p);
// Writes a new file and renames it over the old one, so an interruption leaves one or the other;
// a failed write leaves no new file behind.
bool WriteProgress(const std::string& out, const GeneratorProgress& p);
