#include "search/strong/evaluation/strong_eval.h"

#include <mutex>

#include "search/strong/evaluation/strong_tables.h"

namespace strong {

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

Bitboard PawnAttacks(const Position& p, int color) {
    const Bitboard pawns = Pieces(p, color, PAWN);
    if (color == WHITE) return ((pawns << 7) & ~FILE_H_BB) | ((pawns << 9) & ~FILE_A_BB);
    return ((pawns >> 9) & ~FILE_H_BB) | ((pawns >> 7) & ~FILE_A_BB);
}

inline int TableIndex(int sq, int color) { return color == WHITE ? sq ^ 56 : sq; }

void FillPsq() {
    for (int color = WHITE; color <= BLACK; ++color)
        for (int type = PAWN; type <= KING; ++type)
            for (int sq = 0; sq < 64; ++sq) {
                const int i = TableIndex(sq, color), sign = color == WHITE ? 1 : -1;
                psq_table[MakePiece(color, type)][sq] = {sign * (strong_piece_value[type].mg + (*mg_tables[type])[i]),
                                                         sign * (strong_piece_value[type].eg + (*eg_tables[type])[i])};
            }
}

// Mobility, rooks on open files, and the pressure on the enemy king's surroundings.
Score Activity(const Position& p, int color) {
    Score s;
    const Bitboard occupied = Occupied(p);
    const Bitboard area = ~p.colors[color] & ~PawnAttacks(p, color ^ 1);
    const int enemy_king = KingOf(p, color ^ 1);
    const Bitboard zone = enemy_king == NO_SQUARE ? 0 : attacks.king[enemy_king] | SquareBB(enemy_king);
    const Bitboard own_pawns = Pieces(p, color, PAWN);
    const Bitboard enemy_pawns = Pieces(p, color ^ 1, PAWN);
    int attack_units = 0, attackers = 0;
    for (int piece = KNIGHT; piece <= QUEEN; ++piece) {
        Bitboard pieces = Pieces(p, color, piece);
        while (pieces) {
            const int sq = PopLsb(pieces);
            const Bitboard reach = PieceAttacks(piece, sq, occupied);
            Add(s, mobility_weight[piece], PopCount(reach & area) - mobility_base[piece]);
            if (const int hits = PopCount(reach & zone)) {
                attack_units += hits * king_attack_weight[piece];
                ++attackers;
            }
            if (piece == ROOK && !(FileBB(File(sq)) & own_pawns))
                Add(s, (FileBB(File(sq)) & enemy_pawns) ? ROOK_HALF_OPEN_FILE : ROOK_OPEN_FILE);
        }
    }
    // One attacker is no threat; several together grow quickly dangerous.
    if (attackers >= 2) s.mg += attack_units * attack_units * attackers / 8;
    if (PopCount(Pieces(p, color, BISHOP)) >= 2) Add(s, BISHOP_PAIR);
    return s;
}

Score Pawns(const Position& p, int color) {
    Score s;
    const Bitboard own = Pieces(p, color, PAWN);
    const Bitboard enemy = Pieces(p, color ^ 1, PAWN);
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
int Shelter(const Position& p, int color) {
    const int king = KingOf(p, color);
    if (king == NO_SQUARE) return 0;
    const int f = File(king);
    if (f == 3 || f == 4) return 0;
    const int home = color == WHITE ? Rank(king) : 7 - Rank(king);
    if (home > 1) return -20;
    Bitboard files = FileBB(f) | (f > 0 ? FileBB(f - 1) : 0) | (f < 7 ? FileBB(f + 1) : 0);
    const Bitboard front = passed_span[color][king] & files;
    const Bitboard near =
        color == WHITE ? front & (0xFFFFULL << (8 * (Rank(king) + 1))) : front & (0xFFFFULL << (8 * (Rank(king) - 2)));
    return SHIELD_PAWN * PopCount(near & Pieces(p, color, PAWN)) - 2 * SHIELD_PAWN;
}

std::once_flag init_once;

}  // namespace

void InitStrongEval() { std::call_once(init_once, FillPsq); }

int Phase(const Position& p) {
    int phase = 0;
    for (int piece = KNIGHT; piece <= QUEEN; ++piece) phase += phase_weight[piece] * PopCount(p.pieces[piece]);
    return phase < PHASE_FULL ? phase : PHASE_FULL;
}

int Evaluate(const Position& p) {
    // Material and placement come summed by the board, White minus Black.
    int mg = Current(p).psq.mg, eg = Current(p).psq.eg;
    for (int c = WHITE; c <= BLACK; ++c) {
        const int sign = c == WHITE ? 1 : -1;
        const Score activity = Activity(p, c), pawns = Pawns(p, c);
        mg += sign * (activity.mg + pawns.mg + Shelter(p, c));
        eg += sign * (activity.eg + pawns.eg);
    }
    const int phase = Phase(p);
    int value = (mg * phase + eg * (PHASE_FULL - phase)) / PHASE_FULL;
    // Without pawns, a lead of less than a rook rarely wins.
    const int leader = value > 0 ? WHITE : BLACK;
    if (!Pieces(p, leader, PAWN)) {
        const int minor_or_less = PopCount(p.colors[leader] & ~p.pieces[KING]) <= 1 &&
                                  !(p.colors[leader] & (p.pieces[ROOK] | p.pieces[QUEEN]));
        if (minor_or_less) value /= 16;
    }
    value = p.side == WHITE ? value : -value;
    value += TEMPO;
    return value > STRONG_EVAL_LIMIT ? STRONG_EVAL_LIMIT : value < -STRONG_EVAL_LIMIT ? -STRONG_EVAL_LIMIT : value;
}

}  // namespace strong
