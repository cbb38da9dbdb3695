// Is a square attacked, is a king in check.
#pragma once
#include <array>

#include "board/bitboard.h"
#include "board/board.h"

struct AttackTables {
    std::array<std::array<Bitboard, 64>, 2> pawn;  // squares a pawn of the colour on sq attacks
    std::array<Bitboard, 64> knight;
    std::array<Bitboard, 64> king;
    std::array<std::array<Bitboard, 64>, 8> ray;  // squares beyond sq in each direction
};

// Directions 0..3 run towards higher squares, 4..7 towards lower ones.
inline constexpr std::array<int, 8> ray_df = {1, 0, 1, -1, -1, 0, -1, 1};
inline constexpr std::array<int, 8> ray_dr = {0, 1, 1, 1, 0, -1, -1, -1};

constexpr Bitboard StepBB(int sq, int df, int dr) {
    int f = File(sq) + df, r = Rank(sq) + dr;
    return (f >= 0 && f <= 7 && r >= 0 && r <= 7) ? SquareBB(f + 8 * r) : 0;
}

constexpr AttackTables MakeAttackTables() {
    AttackTables t{};
    constexpr int knight_df[8] = {2, 2, -2, -2, 1, -1, -1, 1};
    constexpr int knight_dr[8] = {1, -1, 1, -1, 2, 2, -2, -2};
    for (int sq = 0; sq < 64; ++sq) {
        t.pawn[WHITE][sq] = StepBB(sq, -1, 1) | StepBB(sq, 1, 1);
        t.pawn[BLACK][sq] = StepBB(sq, -1, -1) | StepBB(sq, 1, -1);
        for (int i = 0; i < 8; ++i) {
            t.knight[sq] |= StepBB(sq, knight_df[i], knight_dr[i]);
            t.king[sq] |= StepBB(sq, ray_df[i], ray_dr[i]);
            for (int k = 1; k < 8; ++k) t.ray[i][sq] |= StepBB(sq, k * ray_df[i], k * ray_dr[i]);
        }
    }
    return t;
}

inline constexpr AttackTables attack_tables = MakeAttackTables();
static_assert(attack_tables.knight[6] == (SquareBB(12) | SquareBB(21) | SquareBB(23)));
static_assert(attack_tables.pawn[WHITE][8] == SquareBB(17));

// The first occupied square along a ray, if the ray meets one.
inline Bitboard FirstBlocker(int dir, int sq, Bitboard occupied) {
    Bitboard on_ray = attack_tables.ray[dir][sq] & occupied;
    if (!on_ray) return 0;
    return SquareBB(dir < 4 ? Lsb(on_ray) : Msb(on_ray));
}

// Looks outward from the square for attackers instead of visiting every piece of `by`:
// a piece reaches the square exactly when the square, looking back, reaches it.
inline int Attacked(const Position& p, int sq, int by) {
    const Bitboard own = p.bb_color[by];
    if (attack_tables.pawn[by ^ 1][sq] & own & p.bb_piece[PAWN]) return 1;
    if (attack_tables.knight[sq] & own & p.bb_piece[KNIGHT]) return 1;
    if (attack_tables.king[sq] & own & p.bb_piece[KING]) return 1;
    const Bitboard occupied = p.bb_color[WHITE] | p.bb_color[BLACK];
    const Bitboard queens = p.bb_piece[QUEEN];
    const Bitboard straight = own & (p.bb_piece[ROOK] | queens);
    const Bitboard diagonal = own & (p.bb_piece[BISHOP] | queens);
    // Only a ray that holds a slider of the right kind at all needs its first blocker found.
    for (int dir : {0, 1, 4, 5})
        if ((attack_tables.ray[dir][sq] & straight) && (FirstBlocker(dir, sq, occupied) & straight)) return 1;
    for (int dir : {2, 3, 6, 7})
        if ((attack_tables.ray[dir][sq] & diagonal) && (FirstBlocker(dir, sq, occupied) & diagonal)) return 1;
    return 0;
}

inline int Attacked(int sq, int by) { return Attacked(game_position, sq, by); }

// The first king of the colour from a1 upwards; a colour without a king is never in check.
inline int InCheck(const Position& p, int color) {
    int king = KingSquare(p, color);
    return king == NO_SQUARE ? 0 : Attacked(p, king, color ^ 1);
}
inline int InCheck(int color) { return InCheck(game_position, color); }
