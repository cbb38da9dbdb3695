// The manifest of the self-play data kept in the repository (data/selfplay/manifest.txt): one
// line per chunk file saying what made it and what it holds, so that every tool can check a
// chunk before it trusts it and a later generation knows what exists.
//
//   chunk NAME games FIRST-LAST seed S nodes N random-plies R engine COMMIT network NET
//         plies P positions T bytes B sha256 HEX
//
// (one line; NAME is the file's name in the manifest's folder, positions counts the plies the
// trainers fit). Lines starting with '#' are comments.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct ChunkEntry {
    std::string name;
    long long first_game = 0, last_game = -1;
    std::uint64_t seed = 0;
    long long nodes = 0;
    int random_plies = 0;
    std::string engine, network;
    long long plies = 0, positions = 0, bytes = 0;
    std::string sha256;
};

std::string FormatEntry(const ChunkEntry& e);
// False with `why` set when a line does not read as an entry.
bool ReadManifest(const std::string& path, std::vector<ChunkEntry>& entries, std::string& why);
// The chunk's path: NAME in the manifest's folder.
std::string ChunkPath(const std::string& manifest, const ChunkEntry& e);
// Reads the chunk's bytes and checks their count and hash; false with `why` set otherwise.
bool LoadChunk(const std::string& manifest, const ChunkEntry& e, std::vector<std::uint8_t>& bytes, std::string& why);
