#include "search/strong/evaluation/strong_eval.h"

#include "board/board.h"
#include "board/sliders.h"
#include "search/strong/evaluation/strong_tables.h"

namespace {

struct Score {
    int mg = 0, eg = 0;
};

inline void Add(Score& s, Phased p, int times = 1) {
    s.mg += p.mg * times;
    s.eg += p.eg * times;
}

constexpr Bitboard FileBB(int f) { return FILE_A_BB << f; }

// Squares ahead of a pawn on its own and the neighbouring files: no enemy pawn there means the
// pawn is passed.
constexpr std::array<std::array<Bitboard, 64>, 2> MakePassedSpans() {
    std::array<std::array<Bitboard, 64>, 2> t{};
    for (int sq = 0; sq < 64; ++sq) {
        for (int f = File(sq) - 1; f <= File(sq) + 1; ++f) {
            if (f < 0 || f > 7) continue;
            for (int r = 0; r < 8; ++r) {
                if (r > Rank(sq)) t[WHITE][sq] |= SquareBB(f + 8 * r);
                if (r < Rank(sq)) t[BLACK][sq] |= SquareBB(f + 8 * r);
            }
        }
    }
    return t;
}
constexpr auto passed_span = MakePassedSpans();
static_assert(passed_span[WHITE][8] ==
              (SquareBB(16) | SquareBB(17) | SquareBB(24) | SquareBB(25) | SquareBB(32) | SquareBB(33) | SquareBB(40) |
               SquareBB(41) | SquareBB(48) | SquareBB(49) | SquareBB(56) | SquareBB(57)));

constexpr std::array<const std::array<int, 64>*, 7> mg_tables = {
    nullptr, &strong_pawn_mg, &strong_knight, &strong_bishop, &strong_rook, &strong_queen, &strong_king_mg};
constexpr std::array<const std::array<int, 64>*, 7> eg_tables = {
    nullptr, &strong_pawn_eg, &strong_knight, &strong_bishop, &strong_rook, &strong_queen, &strong_king_eg};

Bitboard PawnAttacks(int color) {
    const Bitboard p = bb_piece[PAWN] & bb_color[color];
    if (color == WHITE) return ((p << 7) & ~FILE_H_BB) | ((p << 9) & ~FILE_A_BB);
    return ((p >> 9) & ~FILE_H_BB) | ((p >> 7) & ~FILE_A_BB);
}

inline int TableIndex(int sq, int color) { return color == WHITE ? sq ^ 56 : sq; }

Score Placement(int color) {
    Score s;
    for (int piece = PAWN; piece <= KING; ++piece) {
        Bitboard pieces = bb_piece[piece] & bb_color[color];
        while (pieces) {
            const int i = TableIndex(PopLsb(pieces), color);
            Add(s, strong_piece_value[piece]);
            s.mg += (*mg_tables[piece])[i];
            s.eg += (*eg_tables[piece])[i];
        }
    }
    return s;
}

Bitboard PieceAttacks(int piece, int sq, Bitboard occupied) {
    switch (piece) {
        case KNIGHT: return attack_tables.knight[sq];
        case BISHOP: return BishopAttacks(sq, occupied);
        case ROOK: return RookAttacks(sq, occupied);
        case QUEEN: return BishopAttacks(sq, occupied) | RookAttacks(sq, occupied);
        default: return 0;
    }
}

// Mobility, rooks on open files, and the pressure on the enemy king's surroundings.
Score Activity(int color) {
    Score s;
    const Bitboard occupied = bb_color[WHITE] | bb_color[BLACK];
    const Bitboard area = ~bb_color[color] & ~PawnAttacks(color ^ 1);
    const int enemy_king = KingSquare(color ^ 1);
    const Bitboard zone = enemy_king == NO_SQUARE ? 0 : attack_tables.king[enemy_king] | SquareBB(enemy_king);
    const Bitboard own_pawns = bb_piece[PAWN] & bb_color[color];
    const Bitboard enemy_pawns = bb_piece[PAWN] & bb_color[color ^ 1];
    int attack_units = 0, attackers = 0;
    for (int piece = KNIGHT; piece <= QUEEN; ++piece) {
        Bitboard pieces = bb_piece[piece] & bb_color[color];
        while (pieces) {
            const int sq = PopLsb(pieces);
            const Bitboard attacks = PieceAttacks(piece, sq, occupied);
            Add(s, mobility_weight[piece], PopCount(attacks & area) - mobility_base[piece]);
            if (const int hits = PopCount(attacks & zone)) {
                attack_units += hits * king_attack_weight[piece];
                ++attackers;
            }
            if (piece == ROOK && !(FileBB(File(sq)) & own_pawns))
                Add(s, (FileBB(File(sq)) & enemy_pawns) ? ROOK_HALF_OPEN_FILE : ROOK_OPEN_FILE);
        }
    }
    // One attacker is no threat; several together grow quickly dangerous.
    if (attackers >= 2) s.mg += attack_units * attack_units * attackers / 8;
    if (PopCount(bb_piece[BISHOP] & bb_color[color]) >= 2) Add(s, BISHOP_PAIR);
    return s;
}

Score Pawns(int color) {
    Score s;
    const Bitboard own = bb_piece[PAWN] & bb_color[color];
    const Bitboard enemy = bb_piece[PAWN] & bb_color[color ^ 1];
    Bitboard pawns = own;
    while (pawns) {
        const int sq = PopLsb(pawns);
        const int f = File(sq);
        const Bitboard neighbours = (f > 0 ? FileBB(f - 1) : 0) | (f < 7 ? FileBB(f + 1) : 0);
        if (!(own & neighbours)) Add(s, ISOLATED_PAWN);
        if (own & FileBB(f) & passed_span[color][sq]) Add(s, DOUBLED_PAWN);
        if (!(enemy & passed_span[color][sq])) Add(s, passed_bonus[color == WHITE ? Rank(sq) : 7 - Rank(sq)]);
    }
    return s;
}

// Pawns on the three files in front of a king that has left the centre.
int Shelter(int color) {
    const int king = KingSquare(color);
    if (king == NO_SQUARE) return 0;
    const int f = File(king);
    if (f == 3 || f == 4) return 0;
    const int home = color == WHITE ? Rank(king) : 7 - Rank(king);
    if (home > 1) return -20;
    Bitboard files = FileBB(f) | (f > 0 ? FileBB(f - 1) : 0) | (f < 7 ? FileBB(f + 1) : 0);
    const Bitboard front = passed_span[color][king] & files;
    const Bitboard near =
        color == WHITE ? front & (0xFFFFULL << (8 * (Rank(king) + 1))) : front & (0xFFFFULL << (8 * (Rank(king) - 2)));
    return SHIELD_PAWN * PopCount(near & bb_piece[PAWN] & bb_color[color]) - 2 * SHIELD_PAWN;
}

}  // namespace

int StrongPhase() {
    int phase = 0;
    for (int piece = KNIGHT; piece <= QUEEN; ++piece) phase += phase_weight[piece] * PopCount(bb_piece[piece]);
    return phase < PHASE_FULL ? phase : PHASE_FULL;
}

int StrongEvaluate() {
    Score total[2];
    for (int c = WHITE; c <= BLACK; ++c) {
        const Score parts[] = {Placement(c), Activity(c), Pawns(c)};
        for (const Score& p : parts) {
            total[c].mg += p.mg;
            total[c].eg += p.eg;
        }
        total[c].mg += Shelter(c);
    }
    const int phase = StrongPhase();
    const int mg = total[WHITE].mg - total[BLACK].mg;
    const int eg = total[WHITE].eg - total[BLACK].eg;
    int value = (mg * phase + eg * (PHASE_FULL - phase)) / PHASE_FULL;
    // Without pawns, a lead of less than a rook rarely wins.
    const int leader = value > 0 ? WHITE : BLACK;
    if (!(bb_piece[PAWN] & bb_color[leader])) {
        const int minor_or_less = PopCount(bb_color[leader] & ~bb_piece[KING]) <= 1 &&
                                  !(bb_color[leader] & (bb_piece[ROOK] | bb_piece[QUEEN]));
        if (minor_or_less) value /= 16;
    }
    value = side == WHITE ? value : -value;
    value += TEMPO;
    return value > STRONG_EVAL_LIMIT ? STRONG_EVAL_LIMIT : value < -STRONG_EVAL_LIMIT ? -STRONG_EVAL_LIMIT : value;
}
