#include "learn/data/manifest.h"

#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "learn/data/sha256.h"

std::string FormatEntry(const ChunkEntry& e) {
    std::ostringstream line;
    line << "chunk " << e.name << " games " << e.first_game << '-' << e.last_game << " seed " << e.seed << " nodes "
         << e.nodes << " random-plies " << e.random_plies << " engine " << e.engine << " network " << e.network
         << " plies " << e.plies << " positions " << e.positions << " bytes " << e.bytes << " sha256 " << e.sha256;
    return line.str();
}

namespace {

template <class T>
bool ReadInto(std::istream& in, T ChunkEntry::*field, ChunkEntry& e) {
    return bool(in >> e.*field);
}

bool ReadGames(std::istream& in, ChunkEntry& e) {
    char dash = 0;
    return bool(in >> e.first_game >> dash >> e.last_game) && dash == '-' && e.last_game >= e.first_game;
}

// The keys in the order a line holds them, each with its reader.
using FieldReader = bool (*)(std::istream&, ChunkEntry&);
struct Field {
    const char* key;
    FieldReader read;
};
constexpr Field FIELDS[] = {
    {"games", ReadGames},
    {"seed", [](std::istream& in, ChunkEntry& e) { return ReadInto(in, &ChunkEntry::seed, e); }},
    {"nodes", [](std::istream& in, ChunkEntry& e) { return ReadInto(in, &ChunkEntry::nodes, e); }},
    {"random-plies", [](std::istream& in, ChunkEntry& e) { return ReadInto(in, &ChunkEntry::random_plies, e); }},
    {"engine", [](std::istream& in, ChunkEntry& e) { return ReadInto(in, &ChunkEntry::engine, e); }},
    {"network", [](std::istream& in, ChunkEntry& e) { return ReadInto(in, &ChunkEntry::network, e); }},
    {"plies", [](std::istream& in, ChunkEntry& e) { return ReadInto(in, &ChunkEntry::plies, e); }},
    {"positions", [](std::istream& in, ChunkEntry& e) { return ReadInto(in, &ChunkEntry::positions, e); }},
    {"bytes", [](std::istream& in, ChunkEntry& e) { return ReadInto(in, &ChunkEntry::bytes, e); }},
    {"sha256",
     [](std::istream& in, ChunkEntry& e) { return ReadInto(in, &ChunkEntry::sha256, e) && e.sha256.size() == 64; }},
};

bool ReadEntry(const std::string& text, ChunkEntry& e) {
    std::istringstream line(text);
    std::string word;
    if (!(line >> word) || word != "chunk" || !(line >> e.name)) return false;
    for (const Field& f : FIELDS)
        if (!(line >> word) || word != f.key || !f.read(line, e)) return false;
    return !(line >> word) && e.name.find('/') == std::string::npos;
}

}  // namespace

bool ReadManifest(const std::string& path, std::vector<ChunkEntry>& entries, std::string& why) {
    entries.clear();
    std::ifstream in(path);
    if (!in) {
        why = "cannot read " + path;
        return false;
    }
    int number = 0;
    for (std::string text; std::getline(in, text);) {
        ++number;
        if (text.empty() || text[0] == '#') continue;
        ChunkEntry e;
        if (!ReadEntry(text, e)) {
            why = path + ":" + std::to_string(number) + " does not read as a chunk line";
            return false;
        }
        entries.push_back(e);
    }
    return true;
}

std::string ChunkPath(const std::string& manifest, const ChunkEntry& e) {
    return (std::filesystem::path(manifest).parent_path() / e.name).string();
}

bool LoadChunk(const std::string& manifest, const ChunkEntry& e, std::vector<std::uint8_t>& bytes, std::string& why) {
    const std::string path = ChunkPath(manifest, e);
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        why = path + " is missing";
        return false;
    }
    const auto size = std::filesystem::file_size(path, error);
    if (error || (long long)size != e.bytes) {
        why = path + " holds " + std::to_string(size) + " bytes, the manifest says " + std::to_string(e.bytes);
        return false;
    }
    bytes.assign(std::size_t(size), 0);
    std::FILE* f = std::fopen(path.c_str(), "rb");
    const bool read = f && std::fread(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (f) std::fclose(f);
    if (!read) {
        why = "cannot read " + path;
        return false;
    }
    if (Sha256Hex(bytes) != e.sha256) {
        why = path + " does not match its sha256 in the manifest";
        return false;
    }
    return true;
}
