#include "search/strong/evaluation/network/king_network_file.h"

#include <array>
#include <cstdlib>

namespace strong {

namespace {

constexpr char MAGIC[] = "KHNN";

void Put(std::string& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(char((v >> (8 * i)) & 0xFF));
}

std::uint32_t Get(const std::string& in, std::size_t& at, int bytes) {
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= std::uint32_t(static_cast<unsigned char>(in[at++])) << (8 * i);
    return v;
}

void PutAll(std::string& out, const std::int16_t* values, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) Put(out, std::uint16_t(values[i]), 2);
}

void GetAll(const std::string& in, std::size_t& at, std::int16_t* values, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) values[i] = std::int16_t(std::uint16_t(Get(in, at, 2)));
}

struct Header {
    int king_buckets = 0, output_buckets = 0;
    std::array<std::uint8_t, 32> bucket_map{};
};

// A field that must hold one value, or lie in a range.
struct Field {
    const char* name;
    std::uint32_t low, high;
};
constexpr std::array<Field, 8> fields = {{
    {"version", KING_NET_VERSION, KING_NET_VERSION},
    {"inputs per king set", KING_NET_INPUTS, KING_NET_INPUTS},
    {"hidden units", KING_NET_HIDDEN, KING_NET_HIDDEN},
    {"king sets", 1, KING_NET_MAX_BUCKETS},
    {"output sets", 1, KING_NET_MAX_OUTPUTS},
    {"QA", KING_NET_QA, KING_NET_QA},
    {"QB", KING_NET_QB, KING_NET_QB},
    {"scale", KING_NET_SCALE, KING_NET_SCALE},
}};

std::string Expected(const Field& f) {
    if (f.low == f.high) return "this engine's " + std::to_string(f.low);
    return "not " + std::to_string(f.low) + " to " + std::to_string(f.high);
}

bool ReadHeader(const std::string& bytes, Header& h, std::string& why) {
    if (bytes.size() < 8 || bytes.compare(0, 4, MAGIC) != 0) {
        why = "not a network file";
        return false;
    }
    std::size_t at = 4;
    std::array<std::uint32_t, fields.size()> values{};
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (at + 4 > bytes.size()) {
            why = "the network file ends inside its header";
            return false;
        }
        values[i] = Get(bytes, at, 4);
        if (i == 0 && values[0] == 1) {
            why =
                "the network file is of the old format (version 1, 768 inputs without king sets); this engine "
                "reads version 2";
            return false;
        }
        if (values[i] >= fields[i].low && values[i] <= fields[i].high) continue;
        why = std::string("the network's ") + fields[i].name + " is " + std::to_string(values[i]) + ", " +
              Expected(fields[i]);
        return false;
    }
    h.king_buckets = int(values[3]);
    h.output_buckets = int(values[4]);
    if (bytes.size() < KING_NET_HEADER_BYTES) {
        why = "the network file ends inside its header";
        return false;
    }
    std::array<bool, KING_NET_MAX_BUCKETS> used{};
    for (int i = 0; i < 32; ++i) {
        h.bucket_map[std::size_t(i)] = std::uint8_t(bytes[at++]);
        if (h.bucket_map[std::size_t(i)] >= h.king_buckets) {
            why = "the network's king set of square " + std::to_string(i) + " is " +
                  std::to_string(h.bucket_map[std::size_t(i)]) + ", not below " + std::to_string(h.king_buckets);
            return false;
        }
        used[h.bucket_map[std::size_t(i)]] = true;
    }
    for (int b = 0; b < h.king_buckets; ++b)
        if (!used[std::size_t(b)]) {
            why = "the network's king set " + std::to_string(b) + " has no square";
            return false;
        }
    return true;
}

}  // namespace

std::uint32_t NetworkFileVersion(const std::string& bytes) {
    if (bytes.size() < 8 || bytes.compare(0, 4, MAGIC) != 0) return 0;
    std::size_t at = 4;
    return Get(bytes, at, 4);
}

std::string WriteKingNetwork(const KingNetwork& net) {
    std::string out(MAGIC, 4);
    for (std::uint32_t v : {KING_NET_VERSION, std::uint32_t(KING_NET_INPUTS), std::uint32_t(KING_NET_HIDDEN),
                            std::uint32_t(net.king_buckets), std::uint32_t(net.output_buckets),
                            std::uint32_t(KING_NET_QA), std::uint32_t(KING_NET_QB), std::uint32_t(KING_NET_SCALE)})
        Put(out, v, 4);
    for (std::uint8_t b : net.bucket_map) out.push_back(char(b));
    PutAll(out, net.feature_weights.get(), std::size_t(net.king_buckets) * KING_NET_INPUTS * KING_NET_HIDDEN);
    PutAll(out, net.feature_bias.data(), KING_NET_HIDDEN);
    for (int o = 0; o < net.output_buckets; ++o)
        PutAll(out, net.output_weights[std::size_t(o)].data(), 2 * KING_NET_HIDDEN);
    for (int o = 0; o < net.output_buckets; ++o) Put(out, std::uint32_t(net.output_bias[std::size_t(o)]), 4);
    return out;
}

std::size_t KingNetworkFileBytes(const std::string& header, std::string& why) {
    Header h;
    if (!ReadHeader(header, h, why)) return 0;
    return KingNetworkSize(h.king_buckets, h.output_buckets);
}

bool ReadKingNetwork(const std::string& bytes, KingNetwork& out, std::string& why) {
    Header h;
    if (!ReadHeader(bytes, h, why)) return false;
    const std::size_t expected = KingNetworkSize(h.king_buckets, h.output_buckets);
    if (bytes.size() != expected) {
        why = "the network file has " + std::to_string(bytes.size()) + " bytes, not " + std::to_string(expected);
        return false;
    }
    // The output weights come last but one: checked before anything is allocated.
    std::size_t at =
        expected - 4 * std::size_t(h.output_buckets) - 2 * std::size_t(h.output_buckets) * 2 * KING_NET_HIDDEN;
    for (int i = 0; i < h.output_buckets * 2 * KING_NET_HIDDEN; ++i) {
        const int w = std::int16_t(std::uint16_t(Get(bytes, at, 2)));
        if (std::abs(w) > KING_NET_MAX_OUTPUT_WEIGHT) {
            why = "the network's output weight " + std::to_string(i) + " is " + std::to_string(w) + ", beyond +-" +
                  std::to_string(KING_NET_MAX_OUTPUT_WEIGHT);
            return false;
        }
    }
    const std::size_t rows = std::size_t(h.king_buckets) * KING_NET_INPUTS * KING_NET_HIDDEN;
    out.feature_weights = NewWeightRows(rows);
    out.king_buckets = h.king_buckets;
    out.output_buckets = h.output_buckets;
    out.bucket_map = h.bucket_map;
    at = KING_NET_HEADER_BYTES;
    GetAll(bytes, at, out.feature_weights.get(), rows);
    GetAll(bytes, at, out.feature_bias.data(), KING_NET_HIDDEN);
    out.output_weights = {};
    out.output_bias = {};
    for (int o = 0; o < h.output_buckets; ++o)
        GetAll(bytes, at, out.output_weights[std::size_t(o)].data(), 2 * KING_NET_HIDDEN);
    for (int o = 0; o < h.output_buckets; ++o) out.output_bias[std::size_t(o)] = std::int32_t(Get(bytes, at, 4));
    return true;
}

}  // namespace strong
