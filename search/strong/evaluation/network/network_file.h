// The network's file: a 32-byte header, then the weights, all little-endian.
//   bytes 0..3    "KHNN"
//   bytes 4..7    the format's version, 1
//   bytes 8..27   inputs (768), hidden units, QA, QB and the centipawn scale, 32 bits each
//   bytes 28..31  what the output means: 0 an evaluation of its own, 1 what to add to the
//                 hand-written evaluation
//   then          int16 hidden weights, input by input (hidden units in order for each);
//                 int16 hidden biases; int16 output weights, the side to move's half first;
//                 an int32 output bias
// A file is taken only when its header matches the engine's layer sizes and quantisation and
// its length is exactly that of the weights the header promises.
#pragma once
#include <cstddef>
#include <string>

#include "search/strong/evaluation/network/network.h"

namespace strong {

inline constexpr std::size_t NETWORK_HEADER_BYTES = 32;
inline constexpr std::size_t NETWORK_FILE_BYTES =
    NETWORK_HEADER_BYTES + 2 * (NETWORK_INPUTS * NETWORK_HIDDEN + NETWORK_HIDDEN + 2 * NETWORK_HIDDEN) + 4;

// No network this engine can hold is larger: a file past it is refused before anything of it
// is read, whatever its header says.
inline constexpr std::size_t NETWORK_FILE_MAX_BYTES = std::size_t(256) << 20;

std::string WriteNetwork(const Network& net);
// The length a network file must have, from its first NETWORK_HEADER_BYTES bytes (or fewer,
// which are refused); 0, with why in `why`, when the header is not one this engine can use.
// A loader reads the header, compares the file's length with this, and only then the body.
std::size_t NetworkFileBytes(const std::string& header, std::string& why);
// False, with why in `why`, when the bytes are not a network this engine can use; `out` is
// written only when the bytes are.
bool ReadNetwork(const std::string& bytes, Network& out, std::string& why);

}  // namespace strong
