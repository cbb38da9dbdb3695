/*
 * Builds every attack table in one run of Fill, which InitAttacks lets happen once. Pawn, knight
 * and king sets come from single steps. For rooks and bishops, FindMagics lists each blocker
 * pattern of a square, gets its attacks by walking the rays, and settles on a multiplier that
 * leads every pattern to a slot holding those attacks. FillLines derives the between and line sets
 * from the same ray walk. The header's lookups take no lock and do no check, so InitAttacks has to
 * return before the first of them.
 */
#include "board/strong/attacks.h"

#include <mutex>
#include <vector>

namespace strong {

// Static storage starts this at zero, and Fill relies on it: steps are ORed into the knight and
// king sets, and pairs of squares that share no line are left untouched, so they read as empty
// sets.
MagicTables attacks;

namespace {

// A rook has 12 relevant bits on the 4 corners, 11 on the other 24 edge squares and 10 on the 36
// inner ones: 4 * 4096 + 24 * 2048 + 36 * 1024 = 102400. FindMagics packs the squares end to end,
// so a change to the masks must change the size too.
constexpr int ROOK_TABLE_SIZE = 102400;  // the sum over squares of 2^(relevant bits)
// By bits per square: 4 * 64 + 44 * 32 + 12 * 128 + 4 * 512 = 5248.
constexpr int BISHOP_TABLE_SIZE = 5248;
std::array<Bitboard, ROOK_TABLE_SIZE> rook_table;
std::array<Bitboard, BISHOP_TABLE_SIZE> bishop_table;
// Multipliers this search once found from its fixed seed, so start-up only checks them; with
// any of them wrong the search below finds another and nothing but the start-up time changes.
// clang-format off
constexpr std::array<Bitboard, 64> known_rook_magics = {
    0x1080004008801020ULL, 0x0840092002c03000ULL, 0x1900200010400900ULL, 0x0880100008000480ULL,
    0x4200100420080200ULL, 0x8100020100080400ULL, 0x0200040110886200ULL, 0x0200008040220411ULL,
    0x0404800084400220ULL, 0x0000401000402000ULL, 0x0086001081220440ULL, 0x0408800800100280ULL,
    0x000a001201040820ULL, 0x8848800200840080ULL, 0x4001000100040200ULL, 0x0442000102105084ULL,
    0x9080010020804100ULL, 0x0040404000201009ULL, 0x0000808010002009ULL, 0x2200090021d00100ULL,
    0x0008008008040080ULL, 0x0004004002010040ULL, 0x0011040008015042ULL, 0x00000a0001768104ULL,
    0x0000800080204009ULL, 0x2010004140002001ULL, 0x9800200280100080ULL, 0x1000100080080080ULL,
    0x0442000a00049020ULL, 0x2100040080020080ULL, 0x0800120400900148ULL, 0x0010040a00128541ULL,
    0x2800804000800030ULL, 0x1010002000400041ULL, 0x4000200011004100ULL, 0x0610008410800800ULL,
    0x0400802402800800ULL, 0xc100020080800400ULL, 0x0002000802000401ULL, 0x0182085882000401ULL,
    0x0220204000808000ULL, 0x2860100040024022ULL, 0x0001002004110040ULL, 0x99101042000a0020ULL,
    0x0004080004008080ULL, 0x0010040002008080ULL, 0x2012004881020004ULL, 0x8300842444820011ULL,
    0x0088403882010200ULL, 0x0820400080210100ULL, 0x0110910040a00300ULL, 0x0801100280080480ULL,
    0x0242009008200600ULL, 0x1002000489500200ULL, 0x0040800200010080ULL, 0x0091800041000080ULL,
    0x0000209300488001ULL, 0x04c1002414824001ULL, 0x020020000b001041ULL, 0x7000100004200901ULL,
    0x8002002004100802ULL, 0x30010002084c0007ULL, 0x0888221800813004ULL, 0x4000002840840112ULL,
};
constexpr std::array<Bitboard, 64> known_bishop_magics = {
    0x10102002004a1420ULL, 0x8020040400584008ULL, 0x10510800811201c8ULL, 0x5204042080000088ULL,
    0x2204106880000002ULL, 0x1401042004000000ULL, 0x0400880410042004ULL, 0x0028208200a02020ULL,
    0x1500241990010e00ULL, 0x8001200182020a40ULL, 0x40004101030b0000ULL, 0x8002041042000100ULL,
    0x4010011041020038ULL, 0x0000010421044000ULL, 0x1500210808020a00ULL, 0x8000088400880520ULL,
    0x0405004010040100ULL, 0x1005823210040108ULL, 0x2708008102040011ULL, 0x4048200404009100ULL,
    0x0018104101400024ULL, 0x0003000601190101ULL, 0x8004803108491000ULL, 0x8014241200820800ULL,
    0x0006e080100c3040ULL, 0x0501044a11041800ULL, 0x9020300008004045ULL, 0x0894080000220040ULL,
    0x1001010083104000ULL, 0x5004030040900080ULL, 0x000400422c012400ULL, 0x0002128698404812ULL,
    0x1010108404900440ULL, 0x0928021182084100ULL, 0x2006080409020024ULL, 0x1010202020180080ULL,
    0xa010008200202200ULL, 0x2098015100019004ULL, 0x0002041440810811ULL, 0x802a02020000b098ULL,
    0x0009015090004060ULL, 0x4000821082081001ULL, 0x0100210040420800ULL, 0x0800004010488a00ULL,
    0x2000081104004040ULL, 0x4c8e029015000082ULL, 0x0420340322224842ULL, 0x1298260043400210ULL,
    0x0000822802400008ULL, 0x00008a0101600000ULL, 0x3040003412080021ULL, 0x3040290220884800ULL,
    0x4a1500401041004aULL, 0x8010200282020781ULL, 0x0020203142209091ULL, 0x0070300600902110ULL,
    0x0040808800b62048ULL, 0x0000810400c44420ULL, 0x00080400440c0441ULL, 0x8340080020840411ULL,
    0x0000000104208200ULL, 0x0000800810d00080ULL, 0x0400530411080200ULL, 0x4040702400932244ULL,
};
// clang-format on

constexpr int rook_df[4] = {1, -1, 0, 0}, rook_dr[4] = {0, 0, 1, -1};
constexpr int bishop_df[4] = {1, 1, -1, -1}, bishop_dr[4] = {1, -1, 1, -1};

// File and rank are tested apart, so a step off the h-file gives the empty set instead of wrapping
// round to the a-file of another rank.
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
            // The square is added before the blocker test, so a blocker counts as attacked
            // whatever its colour; callers that want moves must take out their own pieces.
            result |= SquareBB(f + 8 * r);
            if (occupied & SquareBB(f + 8 * r)) break;
        }
    }
    return result;
}

// A fixed generator, so the magics (and the search's node counts) never change between runs.
struct Xorshift {
    // The state must not be zero: shifts and XORs would keep it there and every number drawn would
    // be 0.
    std::uint64_t s = 0x9E3779B97F4A7C15ULL;
    std::uint64_t Next() {
        s ^= s >> 12;
        s ^= s << 25;
        s ^= s >> 27;
        return s * 2685821657736338717ULL;
    }
    // A bit survives three ANDs one time in eight, so about 8 of 64 are set; sparse multipliers
    // make usable magics far more often than dense ones.
    std::uint64_t Sparse() { return Next() & Next() & Next(); }
};

// A rook on a1 gets b1 to g1 and a2 to a7, 12 squares; h1 and a8 stay out because a piece there
// changes nothing, which halves the table for each square dropped.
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

// Every occupancy subset must map to a slot holding its attacks; the known multiplier is tried
// first, then sparse random ones until one does.
void FindMagics(std::array<Magic, 64>& magics, Bitboard* table, const int* df, const int* dr,
                const std::array<Bitboard, 64>& known) {
    Xorshift random;
    std::vector<Bitboard> occupancy, reference, slots;
    std::vector<int> epoch;
    int attempt = 0;
    Bitboard* next = table;
    for (int sq = 0; sq < 64; ++sq) {
        Magic& m = magics[sq];
        m.mask = RelevantMask(sq, df, dr);
        const int bits = PopCount(m.mask);
        // Keeps just the top `bits` bits of the product, so an index is always below the number of
        // subsets: 12 bits give a shift of 52 and indices 0 to 4095.
        m.shift = 64 - bits;
        m.attacks = next;
        occupancy.clear();
        reference.clear();
        Bitboard subset = 0;
        do {  // every subset of the mask, by the carry-rippler
            occupancy.push_back(subset);
            reference.push_back(SlidingAttacks(sq, subset, df, dr));
            // Subtracting the mask carries through the bits outside it, so the subsets come in
            // rising order and end at 0 again: a mask of 101 gives 000, 001, 100, 101, then 000.
            subset = (subset - m.mask) & m.mask;
        } while (subset);
        const std::size_t size = occupancy.size();
        slots.assign(size, 0);
        // Attempts count from 1 and keep rising across squares, so epoch 0 marks a slot no attempt
        // has used.
        epoch.assign(size, 0);
        for (bool found = false, first = true; !found; first = false) {
            m.multiplier = first ? known[sq] : random.Sparse();
            // Cheap rejection before the full test: a multiplier that brings few mask bits into
            // the top byte seldom spreads the subsets well. The known multiplier skips this and is
            // judged by the full test alone.
            if (!first && PopCount((m.mask * m.multiplier) >> 56) < 6) continue;
            ++attempt;
            found = true;
            for (std::size_t i = 0; i < size && found; ++i) {
                const unsigned index = MagicIndex(m, occupancy[i]);
                // A slot stamped by an earlier attempt counts as free, which saves clearing the
                // arrays for each multiplier. Two subsets may share a slot when their attacks are
                // equal, as with blockers hidden behind a nearer one; only differing attacks
                // reject the multiplier.
                if (epoch[index] < attempt) {
                    epoch[index] = attempt;
                    slots[index] = reference[i];
                } else if (slots[index] != reference[i]) {
                    found = false;
                }
            }
        }
        // Slots the final multiplier never reached may hold leftovers, but no lookup lands there:
        // any masked occupancy is one of the subsets tested.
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
                // On an empty board the two squares' rays meet along their shared line, and
                // neither square attacks itself, so both are added back.
                attacks.line[a][b] =
                    (SlidingAttacks(a, 0, rook_df, rook_dr) & SlidingAttacks(b, 0, rook_df, rook_dr)) | ab;
                // With both squares as blockers the rays towards each other stop there, leaving
                // what lies between: a1 and a4 give a2 and a3, neighbours give nothing.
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
    // Each call starts a generator of its own, so the bishop search does not depend on how many
    // numbers the rook search drew.
    FindMagics(attacks.rook, rook_table.data(), rook_df, rook_dr, known_rook_magics);
    FindMagics(attacks.bishop, bishop_table.data(), bishop_df, bishop_dr, known_bishop_magics);
    FillLines();
}

std::once_flag init_once;

}  // namespace

// A caller that arrives while another thread runs Fill waits for it to finish, so no caller
// returns to half-built tables.
void InitAttacks() { std::call_once(init_once, Fill); }

}  // namespace strong
