#include "search/strong/evaluation/evaluate.h"

#include <mutex>
#include <string>

#include "search/strong/evaluation/active_network.h"
#include "search/strong/evaluation/trace.h"

namespace strong {

namespace {

// The terms go to a sink: the engine's sums its weights, the trace's counts the terms.
struct ScoreSink {
    std::array<Phased, 2> total{};
    void Add(int color, int term, int times = 1) {
        total[color].mg += term_weights[term].mg * times;
        total[color].eg += term_weights[term].eg * times;
    }
    void KingAttack(int color, int value) { total[color].mg += value; }
};

struct TraceSink {
    Trace& trace;
    void Add(int color, int term, int times = 1) { trace.count[term][color] += times; }
    void KingAttack(int color, int value) { trace.king_attack[color] = value; }
};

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

Bitboard PawnAttacks(const Board& p, int color) {
    const Bitboard pawns = Pieces(p, color, PAWN);
    if (color == WHITE) return ((pawns << 7) & ~FILE_H_BB) | ((pawns << 9) & ~FILE_A_BB);
    return ((pawns >> 9) & ~FILE_H_BB) | ((pawns >> 7) & ~FILE_A_BB);
}

inline int TableIndex(int sq, int color) { return color == WHITE ? sq ^ 56 : sq; }

void FillPsq() {
    for (int color = WHITE; color <= BLACK; ++color)
        for (int type = PAWN; type <= KING; ++type)
            for (int sq = 0; sq < 64; ++sq) {
                const Phased place = term_weights[PstTerm(type, TableIndex(sq, color))];
                const Phased value = type == KING ? Phased{0, 0} : term_weights[PieceValueTerm(type)];
                const int sign = color == WHITE ? 1 : -1;
                psq_table[MakePiece(color, type)][sq] = {sign * (value.mg + place.mg), sign * (value.eg + place.eg)};
            }
}

// Material and placement, which the board otherwise keeps summed as pieces move.
void Placement(const Board& p, TraceSink& out, int color) {
    for (int piece = PAWN; piece <= KING; ++piece) {
        Bitboard pieces = Pieces(p, color, piece);
        while (pieces) {
            const int sq = PopLsb(pieces);
            if (piece != KING) out.Add(color, PieceValueTerm(piece));
            out.Add(color, PstTerm(piece, TableIndex(sq, color)));
        }
    }
}

// Mobility, rooks on open files, and the pressure on the enemy king's surroundings.
template <typename Sink>
void Activity(const Board& p, Sink& out, int color) {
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
            out.Add(color, MobilityTerm(piece), PopCount(reach & area) - mobility_base[piece]);
            if (const int hits = PopCount(reach & zone)) {
                attack_units += hits * king_attack_weight[piece];
                ++attackers;
            }
            if (piece == ROOK && !(FileBB(File(sq)) & own_pawns))
                out.Add(color, (FileBB(File(sq)) & enemy_pawns) ? ROOK_HALF_OPEN_FILE : ROOK_OPEN_FILE);
        }
    }
    // One attacker is no threat; several together grow quickly dangerous.
    out.KingAttack(color, attackers >= 2 ? attack_units * attack_units * attackers / 8 : 0);
    if (PopCount(Pieces(p, color, BISHOP)) >= 2) out.Add(color, BISHOP_PAIR);
}

template <typename Sink>
void Pawns(const Board& p, Sink& out, int color) {
    const Bitboard own = Pieces(p, color, PAWN);
    const Bitboard enemy = Pieces(p, color ^ 1, PAWN);
    Bitboard pawns = own;
    while (pawns) {
        const int sq = PopLsb(pawns);
        const int f = File(sq);
        const Bitboard neighbours = (f > 0 ? FileBB(f - 1) : 0) | (f < 7 ? FileBB(f + 1) : 0);
        if (!(own & neighbours)) out.Add(color, ISOLATED_PAWN);
        if (own & FileBB(f) & passed_span[color][sq]) out.Add(color, DOUBLED_PAWN);
        if (!(enemy & passed_span[color][sq])) out.Add(color, PassedPawnTerm(color == WHITE ? Rank(sq) : 7 - Rank(sq)));
    }
}

// Pawns on the three files in front of a king that has left the centre.
template <typename Sink>
void Shelter(const Board& p, Sink& out, int color) {
    const int king = KingOf(p, color);
    if (king == NO_SQUARE) return;
    const int f = File(king);
    if (f == 3 || f == 4) return;
    const int home = color == WHITE ? Rank(king) : 7 - Rank(king);
    if (home > 1) return out.Add(color, KING_EXPOSED);
    Bitboard files = FileBB(f) | (f > 0 ? FileBB(f - 1) : 0) | (f < 7 ? FileBB(f + 1) : 0);
    const Bitboard front = passed_span[color][king] & files;
    const Bitboard near =
        color == WHITE ? front & (0xFFFFULL << (8 * (Rank(king) + 1))) : front & (0xFFFFULL << (8 * (Rank(king) - 2)));
    out.Add(color, SHIELD_PAWN, PopCount(near & Pieces(p, color, PAWN)) - 2);
}

// Everything but material and placement.
template <typename Sink>
void Terms(const Board& p, Sink& out) {
    for (int c = WHITE; c <= BLACK; ++c) {
        Activity(p, out, c);
        Pawns(p, out, c);
        Shelter(p, out, c);
    }
}

// Without pawns, a lead of less than a rook rarely wins.
bool LoneMinor(const Board& p, int color) {
    const Bitboard own = p.colors[color];
    return !Pieces(p, color, PAWN) && PopCount(own & ~p.pieces[KING]) <= 1 &&
           !(own & (p.pieces[ROOK] | p.pieces[QUEEN]));
}

// White's middlegame and endgame sums blended by the phase, turned to the side to move.
int Blend(int mg, int eg, int phase, const std::array<bool, 2>& lone_minor, int to_move) {
    int value = (mg * phase + eg * (PHASE_FULL - phase)) / PHASE_FULL;
    if (lone_minor[value > 0 ? WHITE : BLACK]) value /= 16;
    value = to_move == WHITE ? value : -value;
    value += TEMPO;
    return value > EVAL_LIMIT ? EVAL_LIMIT : value < -EVAL_LIMIT ? -EVAL_LIMIT : value;
}

std::once_flag init_once;

}  // namespace

void InitEval() {
    std::call_once(init_once, FillPsq);
    InitNetwork();
}

int Phase(const Board& p) {
    int phase = 0;
    for (int piece = KNIGHT; piece <= QUEEN; ++piece) phase += phase_weight[piece] * PopCount(p.pieces[piece]);
    return phase < PHASE_FULL ? phase : PHASE_FULL;
}

int Evaluate(const Board& p) {
    ScoreSink sums;
    Terms(p, sums);
    // Material and placement come summed by the board, White minus Black.
    const int mg = Current(p).psq.mg + sums.total[WHITE].mg - sums.total[BLACK].mg;
    const int eg = Current(p).psq.eg + sums.total[WHITE].eg - sums.total[BLACK].eg;
    return Blend(mg, eg, Phase(p), {LoneMinor(p, WHITE), LoneMinor(p, BLACK)}, p.side);
}

void TraceEvaluation(const Board& p, Trace& t) {
    t = Trace{};
    TraceSink sink{t};
    for (int c = WHITE; c <= BLACK; ++c) Placement(p, sink, c);
    Terms(p, sink);
    t.lone_minor = {LoneMinor(p, WHITE), LoneMinor(p, BLACK)};
    t.phase = Phase(p);
    t.side = p.side;
}

int EvaluateTrace(const Trace& t, const std::array<Phased, TERM_COUNT>& weights) {
    int mg = t.king_attack[WHITE] - t.king_attack[BLACK], eg = 0;
    for (int term = 0; term < TERM_COUNT; ++term) {
        const int n = t.count[term][WHITE] - t.count[term][BLACK];
        mg += n * weights[term].mg;
        eg += n * weights[term].eg;
    }
    return Blend(mg, eg, t.phase, t.lone_minor, t.side);
}

std::string TermName(int term) {
    if (term < NAMED_TERM_COUNT) return term_names[term];
    static constexpr const char* pieces[] = {"", "pawn", "knight", "bishop", "rook", "queen", "king"};
    const int piece = (term - NAMED_TERM_COUNT) / 64 + PAWN, entry = (term - NAMED_TERM_COUNT) % 64;
    const int sq = entry ^ 56;  // the square a white piece reads this entry from
    return std::string(pieces[piece]) + "_pst[" + char('a' + File(sq)) + char('1' + Rank(sq)) + "]";
}

}  // namespace strong
