// The trainer's choice of the network's shape within version 2 of the network files
// (search/strong/evaluation/network/king_network.h): how many king sets and which king squares
// each takes, and how many output sets.
#pragma once
#include <array>
#include <cstdint>

#include "search/strong/evaluation/network/king_network.h"

struct NetworkLayout {
    int king_buckets = 1;
    int output_buckets = 1;
    // The king set of a king on (rank * 4 + file) of its own side's board, files a-d (a king on
    // e-h is mirrored there).
    std::array<std::uint8_t, 32> king_bucket_map{};
};

// The trainer's king set maps, by their number of sets: 1, 2, 4, 8 or 16 (see the .cpp), and
// 1 to 8 output sets. False for any other number.
bool LayoutFor(int king_buckets, int output_buckets, NetworkLayout& out);
