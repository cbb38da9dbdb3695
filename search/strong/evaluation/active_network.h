// The network the strong evaluation uses: the one built into the engine until a file replaces
// it. Replaced only between searches; every replacement has a new generation number, so sums
// computed with an older network are never used again.
//
// Two formats are read while the built-in network is still of the old one: version 2, the
// king-set network that stands alone (network/king_network.h), and version 1, the 768-input
// network that corrects the hand-written terms (network/network.h).
#pragma once
#include <cstdint>
#include <string>

#include "search/searcher.h"
#include "search/strong/evaluation/network/king_network.h"
#include "search/strong/evaluation/network/network.h"

namespace strong {

// Loads the built-in network unless a network is loaded; idempotent and safe from any thread.
void InitNetwork();
// The format of the active network: 1 or 2.
std::uint32_t ActiveNetworkVersion();
const KingNetwork& ActiveKingNetwork();  // when the version is 2
const Network& ActiveNetwork();          // when the version is 1
std::uint32_t NetworkGeneration();
// The active network's file name as it was given, or "built in", and a short hash of its bytes.
std::string ActiveNetworkName();
// Reads a network file (or BUILT_IN_NETWORK) and makes it the active network; false, with why,
// when the file cannot be read or is no network of this engine's, and the active one stays.
bool LoadNetworkFile(const std::string& path, std::string& why);

}  // namespace strong
