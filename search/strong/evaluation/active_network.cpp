#include "search/strong/evaluation/active_network.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "book/files/input_file.h"
#include "search/strong/evaluation/embedded_network.h"
#include "search/strong/evaluation/network/king_network_file.h"

namespace strong {

namespace {

KingNetwork active_king;       // written by InitNetwork and LoadNetworkFile
std::uint32_t generation = 0;  // 0 until the first network is in
std::once_flag built_in_loaded;
std::string active_name;  // written with the active network

std::string BuiltInBytes() {
    return std::string(reinterpret_cast<const char*>(embedded_network), embedded_network_size);
}

// Where the network came from and a hash of its bytes: two files of
// one name tell apart, and a user can check which file an engine plays with.
std::string NameNetwork(const std::string& source, const std::string& bytes) {
    std::uint64_t h = 0xcbf29ce484222325ULL;  // FNV-1a
    for (const char c : bytes) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    return source + ", hash " + std::string(hex, 8);
}

bool Install(const std::string& bytes, const std::string& source, std::string& why) {
    // Parsed beside the active network, which stays whole when the bytes are refused.
    KingNetwork parsed;
    if (!ReadKingNetwork(bytes, parsed, why)) return false;
    active_king = std::move(parsed);
    active_name = NameNetwork(source, bytes);
    ++generation;
    return true;
}

constexpr const char* BUILT_IN_NAME = "built in";

}  // namespace

void InitNetwork() {
    std::call_once(built_in_loaded, [] {
        std::string why;
        [[maybe_unused]] const bool ok = generation || Install(BuiltInBytes(), BUILT_IN_NAME, why);
        assert(ok && "the built-in network is the engine's own format");
    });
}

const KingNetwork& ActiveKingNetwork() { return active_king; }
std::uint32_t NetworkGeneration() { return generation; }

std::string ActiveNetworkName() {
    InitNetwork();
    return active_name;
}

// The file is judged before its body is read: a FIFO or a device (which may block or never
// end) and a folder by their kind, a file of any length but the one its header promises by
// that, a huge one before its header is even looked at.
bool LoadNetworkFile(const std::string& path, std::string& why) {
    InitNetwork();
    if (path == BUILT_IN_NETWORK) return Install(BuiltInBytes(), BUILT_IN_NAME, why);
    const std::string problem = RegularFileProblem(path.c_str());
    if (!problem.empty()) {
        why = "cannot read the network file " + path + ": " + problem;
        return false;
    }
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    std::ifstream in(path, std::ios::binary);
    if (ec || !in) {
        why = "cannot read the network file " + path;
        return false;
    }
    if (size > KING_NET_FILE_MAX_BYTES) {
        why = path + ": the file has " + std::to_string(size) + " bytes, more than any network (" +
              std::to_string(KING_NET_FILE_MAX_BYTES) + ")";
        return false;
    }
    std::string bytes(std::min<std::uintmax_t>(size, KING_NET_HEADER_BYTES), '\0');
    if (!in.read(bytes.data(), std::streamsize(bytes.size()))) {
        why = "cannot read the network file " + path;
        return false;
    }
    const std::size_t expected = KingNetworkFileBytes(bytes, why);
    if (expected && size != expected)
        why = "the network file has " + std::to_string(size) + " bytes, not " + std::to_string(expected);
    if (!expected || size != expected) {
        why = path + ": " + why;
        return false;
    }
    const std::size_t header = bytes.size();
    bytes.resize(std::size_t(size));
    in.read(bytes.data() + header, std::streamsize(size - header));
    // One byte more than promised means the file grew while it was read.
    if (!in || in.peek() != std::char_traits<char>::eof()) {
        why = "cannot read the network file " + path + ": it changed while it was read";
        return false;
    }
    if (!Install(bytes, path, why)) {
        why = path + ": " + why;
        return false;
    }
    return true;
}

}  // namespace strong
