// SHA-256 of a byte string, as the manifest of the self-play chunks records it, so that a chunk
// changed by accident (a merge, a truncation, a line-ending filter) is caught before training.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Lower-case hexadecimal, 64 characters.
std::string Sha256Hex(const std::vector<std::uint8_t>& data);
