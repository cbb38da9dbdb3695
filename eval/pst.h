// Piece values and piece-square tables. Every table is written rank 8 first, as White sees the
// board: a white piece on sq reads entry flip[sq], a black piece reads entry sq.
#pragma once
#include <array>

inline constexpr std::array<int, 7> piece_value = {0, 90, 310, 315, 500, 1000, 0};

constexpr std::array<int, 64> MakeFlip() {
    std::array<int, 64> t{};
    for (int sq = 0; sq < 64; ++sq) t[sq] = sq ^ 56;  // mirror ranks, keep files
    return t;
}
inline constexpr std::array<int, 64> flip = MakeFlip();
static_assert(flip[0] == 56 && flip[63] == 7 && flip[flip[12]] == 12);

inline constexpr std::array<int, 64> pawn_pst = {
    0,  0,  0,  0,  0,  0,  0,  0,   // rank 8
    50, 50, 50, 50, 50, 50, 50, 50,  //
    10, 10, 13, 15, 15, 13, 10, 10,  //
    7,  7,  11, 10, 10, 11, 7,  7,   //
    5,  3,  12, 15, 15, 12, 3,  5,   //
    8,  2,  8,  -5, -5, 8,  2,  8,   //
    0,  0,  0,  -5, -5, 0,  0,  0,   //
    0,  0,  0,  0,  0,  0,  0,  0,   // rank 1
};

inline constexpr std::array<int, 64> knight_pst = {
    -10, -10, -10, -10, -10, -10, -10, -10,  // rank 8
    -10, 0,   0,   0,   0,   0,   0,   -10,  //
    -10, 5,   10,  12,  12,  10,  5,   -10,  //
    -10, 5,   12,  15,  15,  12,  5,   -10,  //
    -10, 5,   12,  15,  15,  12,  5,   -10,  //
    -10, 5,   10,  12,  12,  10,  5,   -10,  //
    -10, 0,   0,   0,   0,   0,   0,   -10,  //
    -10, -10, -10, -10, -10, -10, -10, -10,  // rank 1
};

inline constexpr std::array<int, 64> bishop_pst = {
    -10, -5, -5,  -5, -5, -5,  -5, -10,  // rank 8
    -5,  0,  0,   0,  0,  0,   0,  -5,   //
    -5,  4,  4,   5,  5,  4,   4,  -5,   //
    -5,  8,  7,   10, 10, 7,   8,  -5,   //
    -5,  5,  7,   10, 10, 7,   5,  -5,   //
    -5,  10, 4,   5,  5,  4,   10, -5,   //
    -5,  20, 0,   0,  0,  0,   20, -5,   //
    -10, -5, -10, -5, -5, -10, -5, -10,  // rank 1
};

inline constexpr std::array<int, 64> king_pst = {
    -50, -50, -50, -50, -50, -50, -50, -50,  // rank 8
    -50, -50, -50, -50, -50, -50, -50, -50,  //
    -50, -50, -50, -50, -50, -50, -50, -50,  //
    -50, -50, -50, -50, -50, -50, -50, -50,  //
    -30, -30, -30, -30, -30, -30, -30, -30,  //
    -25, -25, -25, -25, -25, -25, -25, -25,  //
    -15, -15, -15, -15, -15, -15, -15, -15,  //
    0,   0,   10,  -15, -15, 0,   20,  0,    // rank 1
};

inline constexpr std::array<int, 64> king_endgame_pst = {
    -10, 0,  0,  0,  0,  0,  0,  -10,  // rank 8
    0,   5,  7,  10, 10, 7,  5,  0,    //
    0,   7,  15, 17, 17, 15, 7,  0,    //
    0,   10, 17, 20, 20, 17, 10, 0,    //
    0,   10, 17, 20, 20, 17, 10, 0,    //
    0,   7,  15, 17, 17, 15, 7,  0,    //
    0,   5,  7,  10, 10, 7,  5,  0,    //
    -10, 0,  0,  0,  0,  0,  0,  -10,  // rank 1
};
