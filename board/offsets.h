// Destination squares along every ray of every piece, ended by OFF_BOARD.
#pragma once
#include <array>
#include <cstdint>

using RayTable = std::array<std::array<std::array<std::array<std::int8_t, 7>, 8>, 64>, 7>;

extern RayTable move_table;  // [piece][square][ray][step], filled by InitMoveTables
inline constexpr std::array<std::int8_t, 7> ray_count = {0, 0, 8, 4, 4, 8, 8};

void InitMoveTables();
