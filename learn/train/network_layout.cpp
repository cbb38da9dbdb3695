#include "learn/train/network_layout.h"

namespace {

// Rows are ranks 1 to 8 of the perspective's board, columns files a-d (a king on e-h is mirrored
// there: g1 reads as b1, e1 as d1). The king at home and castled gets the finest split, where the
// shelter decides most; a king that has walked up the board is rarer, and shares its bucket.
using Map = std::array<std::uint8_t, 32>;
constexpr Map ONE{};
constexpr Map TWO{0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
constexpr Map FOUR{0, 0, 1, 1, 0, 0, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3};
constexpr Map EIGHT{0, 1, 2, 3, 4, 4, 5, 5, 6, 6, 6, 6, 6, 6, 6, 6, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7};
constexpr Map SIXTEEN{0,  1,  2,  3,  4,  5,  6,  7,  8,  8,  9,  9,  10, 10, 11, 11,
                      12, 12, 13, 13, 12, 12, 13, 13, 14, 14, 15, 15, 14, 14, 15, 15};

}  // namespace

bool LayoutFor(int king_buckets, int output_buckets, NetworkLayout& out) {
    if (output_buckets < 1 || output_buckets > strong::KING_NET_MAX_OUTPUTS) return false;
    const Map* map = king_buckets == 1    ? &ONE
                     : king_buckets == 2  ? &TWO
                     : king_buckets == 4  ? &FOUR
                     : king_buckets == 8  ? &EIGHT
                     : king_buckets == 16 ? &SIXTEEN
                                          : nullptr;
    if (!map) return false;
    out.king_buckets = king_buckets;
    out.output_buckets = output_buckets;
    out.king_bucket_map = *map;
    return true;
}
