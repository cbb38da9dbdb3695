#include "search/strong/evaluation/active_network.h"

#include <cassert>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>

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

bool LoadNetworkFile(const std::string& path, std::string& why) {
    InitNetwork();
    if (path == BUILT_IN_NETWORK) return Install(BuiltInBytes(), why);
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = "cannot read the network file " + path;
        return false;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!Install(bytes, why)) {
        why = path + ": " + why;
        return false;
    }
    return true;
}

}  // namespace strong
