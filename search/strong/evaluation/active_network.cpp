#include "search/strong/evaluation/active_network.h"

#include <algorithm>
#include <cassert>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>

#include "book/files/input_file.h"
#include "search/strong/evaluation/embedded_network.h"
#include "search/strong/evaluation/network/network_file.h"

namespace strong {

namespace {

Network active;                // written by InitNetwork and LoadNetworkFile
std::uint32_t generation = 0;  // 0 until the first network is in
std::once_flag built_in_loaded;

std::string BuiltInBytes() {
    return std::string(reinterpret_cast<const char*>(embedded_network), embedded_network_size);
}

bool Install(const std::string& bytes, std::string& why) {
    // Parsed beside the active network, which stays whole when the bytes are refused.
    auto parsed = std::make_unique<Network>();
    if (!ReadNetwork(bytes, *parsed, why)) return false;
    active = *parsed;
    ++generation;
    return true;
}

}  // namespace

void InitNetwork() {
    std::call_once(built_in_loaded, [] {
        std::string why;
        [[maybe_unused]] const bool ok = generation || Install(BuiltInBytes(), why);
        assert(ok && "the built-in network is the engine's own format");
    });
}

const Network& ActiveNetwork() { return active; }
std::uint32_t NetworkGeneration() { return generation; }

// The file is judged before its body is read: a FIFO or a device (which may block or never
// end) and a folder by their kind, a file of any length but the one its header promises by
// that, a huge one before its header is even looked at.
bool LoadNetworkFile(const std::string& path, std::string& why) {
    InitNetwork();
    if (path == BUILT_IN_NETWORK) return Install(BuiltInBytes(), why);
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
    if (size > NETWORK_FILE_MAX_BYTES) {
        why = path + ": the file has " + std::to_string(size) + " bytes, more than any network (" +
              std::to_string(NETWORK_FILE_MAX_BYTES) + ")";
        return false;
    }
    std::string bytes(std::min<std::uintmax_t>(size, NETWORK_HEADER_BYTES), '\0');
    if (!in.read(bytes.data(), std::streamsize(bytes.size()))) {
        why = "cannot read the network file " + path;
        return false;
    }
    const std::size_t expected = NetworkFileBytes(bytes, why);
    if (expected && size != expected)
        why = "the network file has " + std::to_string(size) + " bytes, not " + std::to_string(expected);
    if (!expected || size != expected) {
        why = path + ": " + why;
        return false;
    }
    bytes.resize(std::size_t(size));
    in.read(bytes.data() + NETWORK_HEADER_BYTES, std::streamsize(size - NETWORK_HEADER_BYTES));
    // One byte more than promised means the file grew while it was read.
    if (!in || in.peek() != std::char_traits<char>::eof()) {
        why = "cannot read the network file " + path + ": it changed while it was read";
        return false;
    }
    if (!Install(bytes, why)) {
        why = path + ": " + why;
        return false;
    }
    return true;
}

}  // namespace strong
