#include "search/strong/evaluation/network/network_file.h"

#include <array>
#include <cstdint>

namespace strong {

namespace {

constexpr char MAGIC[] = "KHNN";
constexpr std::uint32_t VERSION = 1;
// The header's fields after the magic, in their order in the file.
constexpr std::array<std::uint32_t, 6> header_fields = {VERSION,    NETWORK_INPUTS, NETWORK_HIDDEN,
                                                        NETWORK_QA, NETWORK_QB,     NETWORK_SCALE};
constexpr const char* header_names[] = {"version", "inputs", "hidden units", "QA", "QB", "scale"};

void Put(std::string& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(char((v >> (8 * i)) & 0xFF));
}

std::uint32_t Get(const std::string& in, std::size_t& at, int bytes) {
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= std::uint32_t(static_cast<unsigned char>(in[at++])) << (8 * i);
    return v;
}

template <std::size_t N>
void PutAll(std::string& out, const std::array<std::int16_t, N>& values) {
    for (std::int16_t v : values) Put(out, std::uint16_t(v), 2);
}

template <std::size_t N>
void GetAll(const std::string& in, std::size_t& at, std::array<std::int16_t, N>& values) {
    for (std::int16_t& v : values) v = std::int16_t(std::uint16_t(Get(in, at, 2)));
}

}  // namespace

std::string WriteNetwork(const Network& net) {
    std::string out(MAGIC, 4);
    for (std::uint32_t field : header_fields) Put(out, field, 4);
    Put(out, net.base, 4);
    for (const auto& row : net.feature_weights) PutAll(out, row);
    PutAll(out, net.feature_bias);
    PutAll(out, net.output_weights);
    Put(out, std::uint32_t(net.output_bias), 4);
    return out;
}

std::size_t NetworkFileBytes(const std::string& header, std::string& why) {
    if (header.size() < NETWORK_HEADER_BYTES || header.compare(0, 4, MAGIC) != 0) {
        why = "not a network file";
        return 0;
    }
    std::size_t at = 4;
    for (std::size_t i = 0; i < header_fields.size(); ++i) {
        const std::uint32_t v = Get(header, at, 4);
        if (v == header_fields[i]) continue;
        why = std::string("the network's ") + header_names[i] + " is " + std::to_string(v) + ", this engine's " +
              std::to_string(header_fields[i]);
        return 0;
    }
    const std::uint32_t base = Get(header, at, 4);
    if (base != NETWORK_ALONE && base != NETWORK_OVER_HAND) {
        why = "the network's output has no meaning " + std::to_string(base);
        return 0;
    }
    return NETWORK_FILE_BYTES;
}

bool ReadNetwork(const std::string& bytes, Network& out, std::string& why) {
    const std::size_t expected = NetworkFileBytes(bytes, why);
    if (!expected) return false;
    if (bytes.size() != expected) {
        why = "the network file has " + std::to_string(bytes.size()) + " bytes, not " + std::to_string(expected);
        return false;
    }
    std::size_t at = NETWORK_HEADER_BYTES - 4;
    const std::uint32_t base = Get(bytes, at, 4);
    for (auto& row : out.feature_weights) GetAll(bytes, at, row);
    GetAll(bytes, at, out.feature_bias);
    GetAll(bytes, at, out.output_weights);
    out.output_bias = std::int32_t(Get(bytes, at, 4));
    out.base = base;
    return true;
}

}  // namespace strong
