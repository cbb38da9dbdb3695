#include "board/offsets.h"

#include "board/types.h"

RayTable move_table;

namespace {

struct Direction {
    int df, dr;
};

// Ray order decides the order of generated moves, and so which of equal-scored moves the
// search tries first.
constexpr std::array<std::array<Direction, 8>, 7> directions = {{
    {},
    {},
    {{{2, 1}, {2, -1}, {-2, 1}, {-2, -1}, {1, 2}, {-1, 2}, {-1, -2}, {1, -2}}},
    {{{1, 1}, {-1, 1}, {-1, -1}, {1, -1}}},
    {{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}},
    {{{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, 1}, {-1, -1}, {1, -1}}},
    {{{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, 1}, {-1, -1}, {1, -1}}},
}};

constexpr bool Slides(int piece) { return piece == BISHOP || piece == ROOK || piece == QUEEN; }

void FillRay(int piece, int sq, int ray) {
    const Direction d = directions[piece][ray];
    const int steps = Slides(piece) ? 7 : 1;
    for (int k = 1; k <= 7; ++k) {
        int f = File(sq) + k * d.df, r = Rank(sq) + k * d.dr;
        bool on_board = k <= steps && f >= 0 && f <= 7 && r >= 0 && r <= 7;
        // Once a ray has left the board it stays off it, so no later step can re-enter.
        if (k > 1 && move_table[piece][sq][ray][k - 2] == OFF_BOARD) on_board = false;
        move_table[piece][sq][ray][k - 1] = std::int8_t(on_board ? f + 8 * r : OFF_BOARD);
    }
}

}  // namespace

void InitMoveTables() {
    for (int piece = KNIGHT; piece <= KING; ++piece)
        for (int sq = 0; sq < 64; ++sq)
            for (int ray = 0; ray < 8; ++ray) {
                if (ray < ray_count[piece])
                    FillRay(piece, sq, ray);
                else
                    move_table[piece][sq][ray].fill(OFF_BOARD);
            }
}
