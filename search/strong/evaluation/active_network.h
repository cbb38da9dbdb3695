// The network the strong evaluation uses: the one built into the engine until a file replaces
// it. Replaced only between searches; every replacement has a new generation number, so sums
// computed with an older network are never used again.
#pragma once
#include <cstdint>
#include <string>

#include "search/searcher.h"
#include "search/strong/evaluation/network/king_network.h"

namespace strong {

// Loads the built-in network unless a network is loaded; idempotent and safe from any thread.
void InitNetwork();
const KingNetwork& ActiveKingNetwork();
std::uint32_t NetworkGeneration();
// The active network's file name as it was given, or "built in", and a short hash of its bytes.
std::string ActiveNetworkName();
// Reads a network file (or BUILT_IN_NETWORK) and makes it the active network; false, with why,
// when the file cannot be read or is no network of this engine's, and the active one stays.
bool LoadNetworkFile(const std::string& path, std::string& why);

}  // namespace strong
