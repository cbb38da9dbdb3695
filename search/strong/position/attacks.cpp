#include "search/strong/position/attacks.h"

#include <mutex>
#include <vector>

namespace strong {

AttackTables attacks;

namespace {

constexpr int ROOK_TABLE_SIZE = 102400;  // the sum over squares of 2^(relevant bits)
constexpr int BISHOP_TABLE_SIZE = 5248;
std::array<Bitboard, ROOK_TABLE_SIZE> rook_table;
std::array<Bitboard, BISHOP_TABLE_SIZE> bishop_table;

constexpr int rook_df[4] = {1, -1, 0, 0}, rook_dr[4] = {0, 0, 1, -1};
constexpr int bishop_df[4] = {1, 1, -1, -1}, bishop_dr[4] = {1, -1, 1, -1};

Bitboard Step(int sq, int df, int dr) {
    const int f = File(sq) + df, r = Rank(sq) + dr;
    return f >= 0 && f < 8 && r >= 0 && r < 8 ? SquareBB(f + 8 * r) : 0;
}

// The slow reference: walks each ray up to and including the first blocker.
Bitboard SlidingAttacks(int sq, Bitboard occupied, const int* df, const int* dr) {
    Bitboard result = 0;
    for (int d = 0; d < 4; ++d) {
        int f = File(sq) + df[d], r = Rank(sq) + dr[d];
        for (; f >= 0 && f < 8 && r >= 0 && r < 8; f += df[d], r += dr[d]) {
            result |= SquareBB(f + 8 * r);
            if (occupied & SquareBB(f + 8 * r)) break;
        }
    }
    return result;
}

// A fixed generator, so the magics (and the search's node counts) never change between runs.
struct Xorshift {
    std::uint64_t s = 0x9E3779B97F4A7C15ULL;
    std::uint64_t Next() {
        s ^= s >> 12;
        s ^= s << 25;
        s ^= s >> 27;
        return s * 2685821657736338717ULL;
    }
    std::uint64_t Sparse() { return Next() & Next() & Next(); }
};

Bitboard RelevantMask(int sq, const int* df, const int* dr) {
    Bitboard mask = 0;
    for (int d = 0; d < 4; ++d) {
        int f = File(sq) + df[d], r = Rank(sq) + dr[d];
        // The last square of a ray is attacked whatever stands on it.
        for (; f + df[d] >= 0 && f + df[d] < 8 && r + dr[d] >= 0 && r + dr[d] < 8; f += df[d], r += dr[d])
            mask |= SquareBB(f + 8 * r);
    }
    return mask;
}

// Tries sparse multipliers until every occupancy subset maps to a slot holding its attacks.
void FindMagics(std::array<Magic, 64>& magics, Bitboard* table, const int* df, const int* dr) {
    Xorshift random;
    std::vector<Bitboard> occupancy, reference, slots;
    std::vector<int> epoch;
    int attempt = 0;
    Bitboard* next = table;
    for (int sq = 0; sq < 64; ++sq) {
        Magic& m = magics[sq];
        m.mask = RelevantMask(sq, df, dr);
        const int bits = PopCount(m.mask);
        m.shift = 64 - bits;
        m.attacks = next;
        occupancy.clear();
        reference.clear();
        Bitboard subset = 0;
        do {  // every subset of the mask, by the carry-rippler
            occupancy.push_back(subset);
            reference.push_back(SlidingAttacks(sq, subset, df, dr));
            subset = (subset - m.mask) & m.mask;
        } while (subset);
        const std::size_t size = occupancy.size();
        slots.assign(size, 0);
        epoch.assign(size, 0);
        for (bool found = false; !found;) {
            m.multiplier = random.Sparse();
            if (PopCount((m.mask * m.multiplier) >> 56) < 6) continue;
            ++attempt;
            found = true;
            for (std::size_t i = 0; i < size && found; ++i) {
                const unsigned index = MagicIndex(m, occupancy[i]);
                if (epoch[index] < attempt) {
                    epoch[index] = attempt;
                    slots[index] = reference[i];
                } else if (slots[index] != reference[i]) {
                    found = false;
                }
            }
        }
        for (std::size_t i = 0; i < size; ++i) next[i] = slots[i];
        next += size;
    }
}

// The squares between and the whole line through every two squares on a rank, file or diagonal.
void FillLines() {
    for (int a = 0; a < 64; ++a)
        for (int b = 0; b < 64; ++b) {
            if (a == b) continue;
            const Bitboard ab = SquareBB(a) | SquareBB(b);
            if (SlidingAttacks(a, 0, rook_df, rook_dr) & SquareBB(b)) {
                attacks.line[a][b] =
                    (SlidingAttacks(a, 0, rook_df, rook_dr) & SlidingAttacks(b, 0, rook_df, rook_dr)) | ab;
                attacks.between[a][b] =
                    SlidingAttacks(a, ab, rook_df, rook_dr) & SlidingAttacks(b, ab, rook_df, rook_dr);
            } else if (SlidingAttacks(a, 0, bishop_df, bishop_dr) & SquareBB(b)) {
                attacks.line[a][b] =
                    (SlidingAttacks(a, 0, bishop_df, bishop_dr) & SlidingAttacks(b, 0, bishop_df, bishop_dr)) | ab;
                attacks.between[a][b] =
                    SlidingAttacks(a, ab, bishop_df, bishop_dr) & SlidingAttacks(b, ab, bishop_df, bishop_dr);
            }
        }
}

void Fill() {
    constexpr int knight_df[8] = {2, 2, -2, -2, 1, -1, 1, -1}, knight_dr[8] = {1, -1, 1, -1, 2, 2, -2, -2};
    for (int sq = 0; sq < 64; ++sq) {
        attacks.pawn[WHITE][sq] = Step(sq, -1, 1) | Step(sq, 1, 1);
        attacks.pawn[BLACK][sq] = Step(sq, -1, -1) | Step(sq, 1, -1);
        for (int i = 0; i < 8; ++i) attacks.knight[sq] |= Step(sq, knight_df[i], knight_dr[i]);
        for (int df = -1; df <= 1; ++df)
            for (int dr = -1; dr <= 1; ++dr)
                if (df || dr) attacks.king[sq] |= Step(sq, df, dr);
    }
    FindMagics(attacks.rook, rook_table.data(), rook_df, rook_dr);
    FindMagics(attacks.bishop, bishop_table.data(), bishop_df, bishop_dr);
    FillLines();
}

std::once_flag init_once;

}  // namespace

void InitAttacks() { std::call_once(init_once, Fill); }

}  // namespace strong
