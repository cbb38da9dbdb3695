// The king-set network's file, version 2 of the network files, all little-endian, no padding:
//   "KHNN", then 32-bit fields: version 2, inputs per king set 768, hidden units, king sets K
//   (1..32), output sets O (1..8), QA, QB, scale
//   32 bytes: the king set of each square of the left half, [rank * 4 + file] from the king's
//   own side; every value below K, every set used
//   int16 input weights: set by set, input by input, hidden unit by unit
//   int16 hidden biases
//   int16 output weights: per output set, the side to move's half then the other's
//   int32 output biases, one per output set, in units of 1/(QA * QB)
// The header is checked field by field first; then the file's length must be exactly the one
// its header promises.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "search/strong/evaluation/network/king_network.h"

namespace strong {

inline constexpr std::uint32_t KING_NET_VERSION = 2;
inline constexpr std::size_t KING_NET_HEADER_BYTES = 4 + 8 * 4 + 32;
// No network this engine can hold is larger: a file past it is refused before anything of it
// is read, whatever its header says.
inline constexpr std::size_t KING_NET_FILE_MAX_BYTES = std::size_t(256) << 20;

constexpr std::size_t KingNetworkSize(int king_buckets, int output_buckets) {
    return KING_NET_HEADER_BYTES +
           2 * (std::size_t(king_buckets) * KING_NET_INPUTS * KING_NET_HIDDEN + KING_NET_HIDDEN +
                std::size_t(output_buckets) * 2 * KING_NET_HIDDEN) +
           4 * std::size_t(output_buckets);
}

// The version field of any network file (0 when the bytes are too short to have one).
std::uint32_t NetworkFileVersion(const std::string& bytes);

std::string WriteKingNetwork(const KingNetwork& net);
// The length a network file must have, from its first KING_NET_HEADER_BYTES bytes (or fewer,
// which are refused); 0, with why in `why`, when the header is not one this engine can use.
// A loader reads the header, compares the file's length with this, and only then the body.
std::size_t KingNetworkFileBytes(const std::string& header, std::string& why);
// False, with why in `why`, when the bytes are not a network this engine can use; `out` is
// written only when the bytes are.
bool ReadKingNetwork(const std::string& bytes, KingNetwork& out, std::string& why);

}  // namespace strong
