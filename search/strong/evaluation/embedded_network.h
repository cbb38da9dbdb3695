// The network built into the engine: data/network/strong.nnue, written into a source file at
// build time by tools/embed_network.cpp.
#pragma once
#include <cstddef>

namespace strong {

extern const unsigned char embedded_network[];
extern const std::size_t embedded_network_size;

}  // namespace strong
