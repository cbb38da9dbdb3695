// Constant terms of the strong evaluation. Every piece-square table is written rank 8 first,
// as White sees the board: a white piece on sq reads entry sq ^ 56, a black piece entry sq.
#pragma once
#include <array>

// The tables keep their board layout, eight entries a rank.
// clang-format off

struct Phased {
    int mg, eg;
};

inline constexpr std::array<Phased, 7> strong_piece_value = {{
    {0, 0},
    {85, 105},
    {330, 300},
    {345, 320},
    {470, 540},
    {980, 990},
    {0, 0},
}};
// Phase weight of each piece type; all pieces on the board make 24.
inline constexpr std::array<int, 7> phase_weight = {0, 0, 1, 1, 2, 4, 0};
inline constexpr int PHASE_FULL = 24;

inline constexpr std::array<int, 64> strong_pawn_mg = {
    0,  0,  0,  0,   0,   0,  0,  0,   // rank 8
    40, 45, 45, 50,  50,  45, 45, 40,  //
    10, 15, 20, 30,  30,  20, 15, 10,  //
    0,  5,  10, 22,  22,  10, 5,  0,   //
    -5, 0,  5,  18,  18,  5,  0,  -5,  //
    -5, 0,  0,  5,   5,   -5, 0,  -5,  //
    -5, 0,  0,  -15, -15, 5,  5,  -5,  //
    0,  0,  0,  0,   0,   0,  0,  0,   // rank 1
};

inline constexpr std::array<int, 64> strong_pawn_eg = {
    0,  0,  0,  0,  0,  0,  0,  0,   // rank 8
    80, 80, 75, 70, 70, 75, 80, 80,  //
    50, 50, 45, 40, 40, 45, 50, 50,  //
    25, 25, 20, 15, 15, 20, 25, 25,  //
    10, 10, 5,  5,  5,  5,  10, 10,  //
    0,  0,  0,  0,  0,  0,  0,  0,   //
    0,  0,  0,  0,  0,  0,  0,  0,   //
    0,  0,  0,  0,  0,  0,  0,  0,   // rank 1
};

inline constexpr std::array<int, 64> strong_knight = {
    -50, -35, -25, -20, -20, -25, -35, -50,  // rank 8
    -30, -15, 0,   5,   5,   0,   -15, -30,  //
    -20, 5,   15,  20,  20,  15,  5,   -20,  //
    -15, 5,   20,  25,  25,  20,  5,   -15,  //
    -15, 0,   15,  20,  20,  15,  0,   -15,  //
    -20, 0,   10,  10,  10,  10,  0,   -20,  //
    -30, -15, 0,   5,   5,   0,   -15, -30,  //
    -50, -30, -25, -20, -20, -25, -30, -50,  // rank 1
};

inline constexpr std::array<int, 64> strong_bishop = {
    -20, -10, -10, -10, -10, -10, -10, -20,  // rank 8
    -10, 0,   0,   0,   0,   0,   0,   -10,  //
    -10, 0,   5,   10,  10,  5,   0,   -10,  //
    -10, 5,   5,   10,  10,  5,   5,   -10,  //
    -10, 0,   10,  10,  10,  10,  0,   -10,  //
    -10, 10,  10,  10,  10,  10,  10,  -10,  //
    -10, 5,   0,   0,   0,   0,   5,   -10,  //
    -20, -10, -10, -10, -10, -10, -10, -20,  // rank 1
};

inline constexpr std::array<int, 64> strong_rook = {
    0,  0,  0,  5,  5,  0,  0,  0,   // rank 8
    15, 20, 20, 20, 20, 20, 20, 15,  //
    -5, 0,  0,  0,  0,  0,  0,  -5,  //
    -5, 0,  0,  0,  0,  0,  0,  -5,  //
    -5, 0,  0,  0,  0,  0,  0,  -5,  //
    -5, 0,  0,  0,  0,  0,  0,  -5,  //
    -5, 0,  0,  0,  0,  0,  0,  -5,  //
    0,  0,  0,  5,  5,  3,  0,  0,   // rank 1
};

inline constexpr std::array<int, 64> strong_queen = {
    -20, -10, -10, -5, -5, -10, -10, -20,  // rank 8
    -10, 0,   0,   0,  0,  0,   0,   -10,  //
    -10, 0,   5,   5,  5,  5,   0,   -10,  //
    -5,  0,   5,   5,  5,  5,   0,   -5,   //
    -5,  0,   5,   5,  5,  5,   0,   -5,   //
    -10, 5,   5,   5,  5,  5,   0,   -10,  //
    -10, 0,   5,   0,  0,  0,   0,   -10,  //
    -20, -10, -10, -5, -5, -10, -10, -20,  // rank 1
};

inline constexpr std::array<int, 64> strong_king_mg = {
    -40, -40, -40, -50, -50, -40, -40, -40,  // rank 8
    -40, -40, -40, -50, -50, -40, -40, -40,  //
    -40, -40, -40, -50, -50, -40, -40, -40,  //
    -40, -40, -40, -50, -50, -40, -40, -40,  //
    -30, -40, -40, -50, -50, -40, -40, -30,  //
    -20, -30, -30, -40, -40, -30, -30, -20,  //
    10,  10,  -10, -20, -20, -10, 10,  10,   //
    20,  30,  10,  -10, 0,   -10, 30,  20,   // rank 1
};

inline constexpr std::array<int, 64> strong_king_eg = {
    -50, -35, -25, -20, -20, -25, -35, -50,  // rank 8
    -30, -10, 0,   5,   5,   0,   -10, -30,  //
    -20, 5,   20,  25,  25,  20,  5,   -20,  //
    -20, 5,   25,  35,  35,  25,  5,   -20,  //
    -20, 5,   25,  35,  35,  25,  5,   -20,  //
    -20, 0,   15,  20,  20,  15,  0,   -20,  //
    -30, -15, 0,   5,   5,   0,   -15, -30,  //
    -50, -35, -25, -20, -20, -25, -35, -50,  // rank 1
};

// Bonus of a passed pawn by its rank as seen from its own side (rank 2 = index 1).
inline constexpr std::array<Phased, 8> passed_bonus = {{
    {0, 0},
    {0, 5},
    {5, 10},
    {10, 20},
    {20, 40},
    {35, 70},
    {60, 110},
    {0, 0},
}};

// Per attacked square beyond the typical count, by piece type.
inline constexpr std::array<Phased, 7> mobility_weight = {{
    {0, 0},
    {0, 0},
    {4, 4},
    {5, 5},
    {2, 4},
    {1, 2},
    {0, 0},
}};
inline constexpr std::array<int, 7> mobility_base = {0, 0, 4, 6, 7, 13, 0};

// Weight of an attack on the squares around the enemy king, by attacking piece type.
inline constexpr std::array<int, 7> king_attack_weight = {0, 0, 2, 2, 3, 5, 0};

inline constexpr Phased BISHOP_PAIR = {30, 50};
inline constexpr Phased DOUBLED_PAWN = {-10, -20};
inline constexpr Phased ISOLATED_PAWN = {-10, -15};
inline constexpr Phased ROOK_OPEN_FILE = {25, 10};
inline constexpr Phased ROOK_HALF_OPEN_FILE = {12, 6};
inline constexpr int SHIELD_PAWN = 12;  // middlegame, per pawn in front of a castled king
inline constexpr int TEMPO = 10;
// clang-format on
