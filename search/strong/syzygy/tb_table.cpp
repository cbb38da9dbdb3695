/*
 * Turns the bytes of a Syzygy table file into the value stored for a position. DescribeTable comes
 * first: it derives keys, counts and leading colour from the material and fills the indexing
 * arrays, which all tables share. ReadTableLayout then checks the header against that description
 * and records where the parts of each value stream lie. LookUp brings a board to the table's
 * colours and symmetry, computes an index from the group factors and has Decode unpack the number
 * there, which MapDtz turns into plies for DTZ. Decode follows symbol links without range tests
 * because loading has already checked them.
 */
#include "search/strong/syzygy/tb_table.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace syzygy {

namespace {

constexpr std::uint8_t WDL_MAGIC[4] = {0x71, 0xE8, 0x23, 0x5D};
constexpr std::uint8_t DTZ_MAGIC[4] = {0xD7, 0x66, 0x0C, 0xA5};

// The flags of a value stream.
constexpr int STREAM_SIDE = 1;        // DTZ: the side to move the stream holds
constexpr int STREAM_MAPPED = 2;      // DTZ: values go through the result's map
constexpr int STREAM_WIN_PLIES = 4;   // DTZ: wins counted in plies, not moves
constexpr int STREAM_LOSS_PLIES = 8;  // DTZ: losses counted in plies
constexpr int STREAM_WIDE = 16;       // DTZ: the map holds 16-bit values
// Such a stream has no sparse entries, lengths or blocks; Decode returns its value whatever the
// index.
constexpr int STREAM_SINGLE = 128;    // every position holds one value

// The left half then holds the value itself.
constexpr int LEAF = 0xFFF;        // a symbol's right half when it stands for a value
constexpr int MAX_SYMBOLS = 4096;  // symbols are 12 bits
constexpr int MAX_CODE_BITS = 32;

// Indexing tables, as the generator numbers positions.
std::array<int, 64> pawn_order;                  // a2..h7 to 47..0, the edge files and low ranks highest
std::array<int, 64> below_diagonal;              // the squares below a1-h8 to 0..27
std::array<int, 64> triangle;                    // the a1-d1-d4 triangle to 0..9, its diagonal last
std::array<std::array<int, 64>, 10> king_pairs;  // [triangle square][other king]: 0..461
// Ways to choose k of n squares; 0 where k exceeds n, which the combination sums in LookUp rely
// on.
std::array<std::array<std::uint64_t, 64>, MAX_TABLE_PIECES> binomial;  // [k][n]
// Index of the first position with the leading pawn on the square; the other lead pawns are added
// to it as a combination.
std::array<std::array<int, 64>, 6> lead_pawn_start;                    // [lead pawns][square]
// Placements of that many lead pawns with the leading one on the given file, a to d; the size of
// the leading group in SetGroups.
std::array<std::array<int, 4>, 6> lead_pawn_positions;                 // [lead pawns][file]
std::once_flag indexing_once;

// Negative below the a1-h8 diagonal (b1 gives -1), 0 on it, positive above it (a2 gives 1).
int DiagonalOffset(int sq) { return Rank(sq) - File(sq); }
bool KingsTouch(int a, int b) { return std::abs(File(a) - File(b)) <= 1 && std::abs(Rank(a) - Rank(b)) <= 1; }

// The steps depend on each other: king_pairs reads triangle, and lead_pawn_start needs binomial
// and the pawn_order values of the lead == 1 pass. The numbering must match the one the tables
// were written with, so a changed loop order would make lookups land on other positions' values.
void FillIndexing() {
    int code = 0;
    for (int s = 0; s < 64; ++s)
        if (DiagonalOffset(s) < 0) below_diagonal[std::size_t(s)] = code++;

    // b1, c1, d1, c2, d2, d3 get 0 to 5, then a1, b2, c3, d4 get 6 to 9. LookUp multiplies the
    // first six by 63 * 62, which needs the diagonal to come last.
    code = 0;
    std::vector<int> diagonal;
    triangle.fill(0);
    for (int s = 0; s <= 27; ++s) {
        if (File(s) > 3) continue;
        if (DiagonalOffset(s) < 0)
            triangle[std::size_t(s)] = code++;
        else if (DiagonalOffset(s) == 0)
            diagonal.push_back(s);
    }
    for (int s : diagonal) triangle[std::size_t(s)] = code++;

    for (auto& row : king_pairs) row.fill(0);
    std::vector<std::pair<int, int>> both_on_diagonal;
    code = 0;
    for (int t = 0; t < 10; ++t)
        for (int s1 = 0; s1 <= 27; ++s1) {
            if (File(s1) > 3 || DiagonalOffset(s1) > 0) continue;
            // b1 is the triangle's 0; the squares outside it read 0 too.
            if (triangle[std::size_t(s1)] != t || (t == 0 && s1 != 1)) continue;
            for (int s2 = 0; s2 < 64; ++s2) {
                // Holds for equal squares too, so they need no separate test.
                if (KingsTouch(s1, s2)) continue;
                // With the first king on the diagonal, the second can be reflected below it, so
                // squares above get no code; LookUp makes that reflection before it reads the
                // array.
                if (DiagonalOffset(s1) == 0 && DiagonalOffset(s2) > 0) continue;
                if (DiagonalOffset(s1) == 0 && DiagonalOffset(s2) == 0)
                    both_on_diagonal.emplace_back(t, s2);
                else
                    king_pairs[std::size_t(t)][std::size_t(s2)] = code++;
            }
        }
    // Pairs with both kings on the diagonal take the last codes, which brings the total to 462.
    for (const auto& [t, s2] : both_on_diagonal) king_pairs[std::size_t(t)][std::size_t(s2)] = code++;

    for (auto& row : binomial) row.fill(0);
    binomial[0][0] = 1;
    // Pascal's rule. The largest n SetGroups asks for is 63, with a single leading pawn placed.
    for (int n = 1; n < 64; ++n)
        for (int k = 0; k < MAX_TABLE_PIECES && k <= n; ++k)
            binomial[std::size_t(k)][std::size_t(n)] = (k > 0 ? binomial[std::size_t(k - 1)][std::size_t(n - 1)] : 0) +
                                                       (k < n ? binomial[std::size_t(k)][std::size_t(n - 1)] : 0);

    pawn_order.fill(0);
    int available = 47;
    for (int lead = 1; lead <= 5; ++lead)
        for (int f = 0; f < 4; ++f) {
            int index = 0;
            for (int r = 1; r <= 6; ++r) {
                const int sq = f + 8 * r;
                // The first pass numbers the squares: a2 gets 47, h2 46, a3 45 and so on to h7's
                // 36, then b2 starts at 35. Mirror squares get neighbouring numbers, the a-d side
                // the higher.
                if (lead == 1) {
                    pawn_order[std::size_t(sq)] = available--;
                    pawn_order[std::size_t(sq ^ 7)] = available--;
                }
                lead_pawn_start[std::size_t(lead)][std::size_t(sq)] = index;
                // The other lead pawns stand on squares of lower pawn_order, so sq accounts for
                // C(pawn_order, lead - 1) positions. For two pawns on file a, a2 starts at 0, a3
                // at 47 and a4 at 92, and the file holds 252 in all.
                index += int(binomial[std::size_t(lead - 1)][std::size_t(pawn_order[std::size_t(sq)])]);
            }
            lead_pawn_positions[std::size_t(lead)][std::size_t(f)] = index;
        }
}

// A cursor over the file's bytes that fails, once and for good, at the first read past the end.
struct Reader {
    const std::uint8_t* base;
    std::size_t size;
    std::size_t at;
    bool ok = true;

    bool Has(std::size_t n) {
        // Subtracting from size, once n > size is ruled out, keeps a huge n from wrapping the sum.
        if (!ok || n > size || at > size - n) ok = false;
        return ok;
    }
    int Byte() {
        if (!Has(1)) return 0;
        return base[at++];
    }
    std::uint32_t U16() {
        if (!Has(2)) return 0;
        const std::uint32_t v = std::uint32_t(base[at]) | std::uint32_t(base[at + 1]) << 8;
        at += 2;
        return v;
    }
    std::uint32_t U32() {
        if (!Has(4)) return 0;
        std::uint32_t v = 0;
        for (int i = 3; i >= 0; --i) v = v << 8 | base[at + std::size_t(i)];
        at += 4;
        return v;
    }
    void Skip(std::uint64_t n) {
        if (!ok || n > size || at > size - n)
            ok = false;
        else
            at += std::size_t(n);
    }
    // Alignment is counted from the start of the file, not from a memory address.
    void Align(std::size_t to) {
        const std::size_t rest = at % to;
        if (rest) Skip(to - rest);
    }
};

std::uint32_t LittleU16(const std::uint8_t* p) { return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8; }
std::uint32_t LittleU32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
// Block data is read in this order so that a code's first bit lands in the highest bit, where
// Decode compares it; the file's other numbers are little-endian.
std::uint32_t BigU32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | std::uint32_t(p[3]);
}

// Bit 3 is the colour, so xor with 8 swaps colours, as LookUp does.
int PieceCode(int color, int type) { return type | color << 3; }

// The groups the stream's pieces are indexed in, and the factor of each group's index. The
// leading group is the leading pawns, or without pawns the kings with a third unique piece, or
// the kings alone; every other group is one piece of one colour.
bool SetGroups(const TableFile& t, ValueStream& s, const std::array<int, 2>& order, int file) {
    // first_length counts down with each piece; until it runs out, pieces join the leading group
    // even though they differ. With the kings first, KNNvK splits into kings (2) and knights (2),
    // while KQvK is one group of 3.
    int n = 0, first_length = t.has_pawns ? 0 : t.unique_pieces ? 3 : 2;
    s.group_length.fill(0);
    s.group_length[0] = 1;
    for (int i = 1; i < t.piece_count; ++i)
        if (--first_length > 0 || s.pieces[std::size_t(i)] == s.pieces[std::size_t(i - 1)])
            ++s.group_length[std::size_t(n)];
        else
            s.group_length[std::size_t(++n)] = 1;
    // The zero length ends the list and stops LookUp's loop over the groups; n is now their
    // number.
    s.group_length[std::size_t(++n)] = 0;

    const bool both_pawns = t.has_pawns && t.pawns[1] > 0;
    if (t.has_pawns && s.group_length[0] != t.pawns[0]) return false;
    if (both_pawns && s.group_length[1] != t.pawns[1]) return false;
    // order gives the places of the leading group and of the other side's pawns in the chain of
    // factors. A place past the group count is refused, as the loop below could end before
    // reaching it and leave a factor unset.
    if (order[0] >= n || (both_pawns && (order[1] >= n || order[1] == order[0]))) return false;
    if (!both_pawns && order[1] != 0xF) return false;

    int next = both_pawns ? 2 : 1;
    int free_squares = 64 - s.group_length[0] - (both_pawns ? s.group_length[1] : 0);
    std::uint64_t index = 1;
    // Each factor is the product of the group sizes at the places before it. KNNvK with order 0
    // gives the kings factor 1 and the knights 462, for 462 * C(62, 2) = 873642 positions.
    for (int k = 0; next < n || k == order[0] || k == order[1]; ++k) {
        if (k == order[0]) {
            s.group_factor[0] = index;
            // 31332 is the number of placements of three unlike pieces as LookUp numbers them:
            // 6*63*62 + 4*28*62 + 4*7*28 + 4*7*6. 462 is the number of codes in king_pairs.
            index *= t.has_pawns ? std::uint64_t(lead_pawn_positions[std::size_t(s.group_length[0])][std::size_t(file)])
                     : t.unique_pieces ? 31332
                                       : 462;
        } else if (k == order[1]) {
            s.group_factor[1] = index;
            // Pawns have 48 squares, less those the leading pawns take.
            index *= binomial[std::size_t(s.group_length[1])][std::size_t(48 - s.group_length[0])];
        } else {
            if (free_squares < 0) return false;
            s.group_factor[std::size_t(next)] = index;
            index *= binomial[std::size_t(s.group_length[std::size_t(next)])][std::size_t(free_squares)];
            free_squares -= s.group_length[std::size_t(next++)];
        }
        if (k > MAX_TABLE_PIECES + 1) return false;
    }
    // ReadSizes derives the number of sparse entries from this, so the groups must be set before
    // the sizes are read.
    s.positions = index;
    return index > 0;
}

// The stream's pieces must be the table's material, in the table's colours, leading pawns first.
bool PiecesFit(const TableFile& t, const ValueStream& s) {
    Material seen{};
    for (int i = 0; i < t.piece_count; ++i) {
        const int piece = s.pieces[std::size_t(i)];
        const int type = piece & 7, color = piece >> 3;
        // Tested before the array access, since four bits from the file can hold values that are
        // no piece.
        if (type < PAWN || type > KING || color > 1) return false;
        ++seen[std::size_t(color)][std::size_t(type)];
    }
    if (seen != t.material) return false;
    if (!t.has_pawns) return true;
    for (int i = 0; i < t.pawns[0]; ++i)
        if (s.pieces[std::size_t(i)] != PieceCode(t.leading_color, PAWN)) return false;
    for (int i = 0; i < t.pawns[1]; ++i)
        if (s.pieces[std::size_t(t.pawns[0] + i)] != PieceCode(1 - t.leading_color, PAWN)) return false;
    return true;
}

// How many values a symbol stands for, less one, found by walking its pair down to the values.
// A symbol met again before its count is known (a loop in a damaged file) counts as a value.
bool CountExpansions(const std::uint8_t* tree, ValueStream& s, int sym, std::vector<std::uint8_t>& state) {
    // 0 is not yet seen, 1 is being counted, 2 is done. A child still at 1 lies on the path being
    // walked, so following it would never end; the function then returns false and the table is
    // refused. The recursion goes no deeper than the number of symbols.
    state[std::size_t(sym)] = 1;
    const std::uint8_t* e = tree + 3 * sym;
    // Three bytes pack two 12-bit halves: 0x34 0x12 0x56 gives left 0x234 and right 0x561.
    const int right = e[2] << 4 | e[1] >> 4;
    if (right == LEAF) {
        s.expands[std::size_t(sym)] = 0;
        state[std::size_t(sym)] = 2;
        return true;
    }
    const int left = (e[1] & 0xF) << 8 | e[0];
    const int count = int(s.expands.size());
    if (left >= count || right >= count) return false;
    for (int child : {left, right}) {
        if (state[std::size_t(child)] == 1) return false;
        if (state[std::size_t(child)] == 0 && !CountExpansions(tree, s, child, state)) return false;
    }
    // Counts are kept less one, so a pair of two plain values gives 0 + 0 + 1 = 1. The sum must
    // fit the eight bits it is stored in, which caps a symbol at 256 values.
    const int total = s.expands[std::size_t(left)] + s.expands[std::size_t(right)] + 1;
    if (total > 255) return false;
    s.expands[std::size_t(sym)] = std::uint8_t(total);
    state[std::size_t(sym)] = 2;
    return true;
}

// Reads one stream's header at the cursor. The lowest symbols and the tree stay in the file and
// are kept as offsets; code bases and expansion counts are worked out here, once, for Decode.
bool ReadSizes(Reader& r, ValueStream& s) {
    s.flags = std::uint8_t(r.Byte());
    if (s.flags & STREAM_SINGLE) {
        s.single_value = r.Byte();
        return r.ok;
    }
    const int block_shift = r.Byte(), span_shift = r.Byte();
    // A block of at least 8 bytes matches the 64-bit window Decode loads at its start.
    if (block_shift < 3 || block_shift > 20 || span_shift < 1 || span_shift > 30) return false;
    s.block_size = std::uint64_t(1) << block_shift;
    s.span = std::uint64_t(1) << span_shift;
    // Rounds up so that a last, partial span has its entry: 1000 positions with a span of 256 take
    // 4.
    s.sparse_count = (s.positions + s.span - 1) / s.span;
    const int padding = r.Byte();
    s.block_count = r.U32();
    // The list of lengths runs past the blocks by the padding; a sum that wraps 32 bits is
    // refused.
    s.block_length_count = s.block_count + std::uint32_t(padding);
    if (s.block_length_count < s.block_count) return false;
    s.max_length = r.Byte();
    s.min_length = r.Byte();
    if (!r.ok || s.min_length < 1 || s.max_length < s.min_length || s.max_length > MAX_CODE_BITS) return false;
    const int lengths = s.max_length - s.min_length + 1;
    s.lowest_symbol = r.at;
    r.Skip(2 * std::uint64_t(lengths));
    if (!r.ok) return false;
    // The canonical code gives longer codes lower values; each length's lowest code follows
    // from the next longer one's and the symbols between them.
    s.code_base.assign(std::size_t(lengths), 0);
    const std::uint8_t* lowest = r.base + s.lowest_symbol;
    // With code lengths 1 and 2 and lowest symbols 2 and 0, length 2 has base 0 and length 1 has
    // (0 + 2 - 0) / 2 = 1: symbols 0 and 1 are coded 00 and 01, symbol 2 is coded 1.
    for (int i = lengths - 2; i >= 0; --i)
        s.code_base[std::size_t(i)] =
            (s.code_base[std::size_t(i + 1)] + LittleU16(lowest + 2 * i) - LittleU16(lowest + 2 * (i + 1))) / 2;
    // Moved to the top of 64 bits, so Decode can compare them with its window directly; a base of
    // 1 for length 1 becomes 1 << 63.
    for (int i = 0; i < lengths; ++i) s.code_base[std::size_t(i)] <<= 64 - i - s.min_length;
    const std::uint32_t symbols = r.U16();
    if (!r.ok || symbols == 0 || symbols > MAX_SYMBOLS) return false;
    s.tree = r.at;
    // An odd number of 3-byte entries is followed by a pad byte, which keeps the next stream on an
    // even offset: 5 symbols take 16 bytes.
    r.Skip(3 * std::uint64_t(symbols) + (symbols & 1));
    if (!r.ok) return false;
    s.expands.assign(symbols, 0);
    std::vector<std::uint8_t> state(symbols, 0);
    for (int sym = 0; sym < int(symbols); ++sym)
        if (state[std::size_t(sym)] == 0 && !CountExpansions(r.base + s.tree, s, sym, state)) return false;
    return true;
}

// Records four value maps for each mapped stream. A DTZ table has one side, so streams[0] is
// enough. A length of 0 is accepted here, and MapDtz then refuses the lookups that reach that map.
bool ReadDtzMaps(Reader& r, TableFile& t, int files) {
    const std::size_t map_base = r.at;
    for (int f = 0; f < files; ++f) {
        ValueStream& s = t.streams[0][std::size_t(f)];
        if (!(s.flags & STREAM_MAPPED)) continue;
        if (s.flags & STREAM_WIDE) {
            // Needed for each wide stream, as a narrow map before it may end on an odd offset.
            r.Align(2);
            for (int i = 0; i < 4; ++i) {
                const std::uint32_t length = r.U16();
                s.map_start[std::size_t(i)] = r.at;
                s.map_length[std::size_t(i)] = int(length);
                r.Skip(2 * std::uint64_t(length));
            }
        } else {
            for (int i = 0; i < 4; ++i) {
                const int length = r.Byte();
                s.map_start[std::size_t(i)] = r.at;
                s.map_length[std::size_t(i)] = length;
                r.Skip(std::uint64_t(length));
            }
        }
        if (!r.ok) return false;
    }
    (void)map_base;
    r.Align(2);
    return r.ok;
}

}  // namespace

// Concurrent callers wait until the filling is done, so no thread goes on with half-filled arrays.
void InitIndexing() { std::call_once(indexing_once, FillIndexing); }

// Four bits for each count, White's in the low 20 bits and Black's in the next 20: two white pawns
// give 2, two black ones 2 << 20. Kings are not in the key.
std::uint64_t MaterialKeyOf(const Material& m) {
    std::uint64_t key = 0;
    for (int c = 0; c < 2; ++c)
        for (int t = PAWN; t <= QUEEN; ++t)
            key |= std::uint64_t(m[std::size_t(c)][std::size_t(t)] & 15) << (4 * (t - 1) + 20 * c);
    return key;
}

Material MaterialOf(const strong::Board& p) {
    Material m{};
    for (int c = 0; c < 2; ++c)
        for (int t = PAWN; t <= KING; ++t) m[std::size_t(c)][std::size_t(t)] = PopCount(strong::Pieces(p, c, t));
    return m;
}

// Gives names such as KQvKR, in the form ParseMaterialName accepts.
std::string MaterialName(const Material& m) {
    std::string name;
    for (int c = 0; c < 2; ++c) {
        if (c) name += 'v';
        for (int t = KING; t >= PAWN; --t) name.append(std::size_t(m[std::size_t(c)][std::size_t(t)]), piece_char[t]);
    }
    return name;
}

// Takes one v, a leading K on each side and the other pieces in falling order: KQPvKR passes,
// KPQvKR does not. m is overwritten even when the name is refused.
bool ParseMaterialName(const std::string& name, Material& m) {
    m = Material{};
    const std::size_t v = name.find('v');
    if (v == std::string::npos || name.find('v', v + 1) != std::string::npos) return false;
    const std::string sides[2] = {name.substr(0, v), name.substr(v + 1)};
    int total = 0;
    for (int c = 0; c < 2; ++c) {
        const std::string& side = sides[c];
        if (side.empty() || side[0] != 'K') return false;
        int last = QUEEN;
        for (std::size_t i = 1; i < side.size(); ++i) {
            // Stays 0 for an unknown letter and also for a second K, as the search ends at the
            // queen.
            int type = 0;
            for (int t = PAWN; t <= QUEEN; ++t)
                if (piece_char[t] == side[i]) type = t;
            // The pieces come from the queen down.
            if (type == 0 || type > last) return false;
            last = type;
            ++m[std::size_t(c)][std::size_t(type)];
        }
        m[std::size_t(c)][KING] = 1;
        total += int(side.size());
    }
    return total <= MAX_TABLE_PIECES;
}

// Must run before ReadTableLayout, which compares the file with the fields set here. Equal pieces
// on both sides give equal keys, and that equality is the test for symmetric material from here
// on. The fields are filled even when the piece count makes it return false.
bool DescribeTable(TableFile& t, TableKind kind, const Material& m) {
    InitIndexing();
    t.kind = kind;
    t.material = m;
    t.key = MaterialKeyOf(m);
    Material reversed{m[1], m[0]};
    t.key_reversed = MaterialKeyOf(reversed);
    t.piece_count = 0;
    t.unique_pieces = false;
    for (int c = 0; c < 2; ++c)
        for (int type = PAWN; type <= KING; ++type) {
            t.piece_count += m[std::size_t(c)][std::size_t(type)];
            // A lone pawn sets this too, without effect: SetGroups and LookUp test has_pawns
            // first.
            if (type != KING && m[std::size_t(c)][std::size_t(type)] == 1) t.unique_pieces = true;
        }
    const int white_pawns = m[WHITE][PAWN], black_pawns = m[BLACK][PAWN];
    t.has_pawns = white_pawns + black_pawns > 0;
    // The side with fewer pawns leads (it compresses better), White when there is a tie.
    const bool white_leads = black_pawns == 0 || (white_pawns > 0 && black_pawns >= white_pawns);
    // KPPvKP has two white pawns against one black, so Black leads and pawns is {1, 2}. When one
    // side alone has pawns it leads, so pawns[0] is above 0 whenever there are pawns.
    t.leading_color = white_leads ? WHITE : BLACK;
    t.pawns = {white_leads ? white_pawns : black_pawns, white_leads ? black_pawns : white_pawns};
    return t.piece_count >= 3 && t.piece_count <= MAX_TABLE_PIECES;
}

// Walks the file in its own order: group headers, sizes, DTZ maps, sparse entries, block lengths,
// blocks, each part for all streams before the next. On failure `why` holds the reason; on success
// it is empty.
bool ReadTableLayout(TableFile& t, std::string& why) {
    Reader r{t.bytes.Data(), t.bytes.Size(), 0};
    if (t.bytes.Size() % 64 != 16) {
        why = "its size is no table's";
        return false;
    }
    const std::uint8_t* magic = t.kind == TableKind::WDL ? WDL_MAGIC : DTZ_MAGIC;
    if (!r.Has(4) || std::memcmp(r.base, magic, 4) != 0) {
        why = "it does not begin as a table of its kind";
        return false;
    }
    r.at = 4;
    const int flags = r.Byte();
    const bool split = (flags & 1) != 0, pawns = (flags & 2) != 0;
    if (pawns != t.has_pawns || (t.kind == TableKind::WDL && split != (t.key != t.key_reversed))) {
        why = "it holds another material";
        return false;
    }
    // A WDL table holds both sides to move unless the material is symmetric, when Black to move is
    // looked up as White; a DTZ table holds one.
    t.sides = t.kind == TableKind::WDL && t.key != t.key_reversed ? 2 : 1;
    const int files = t.has_pawns ? 4 : 1;
    const bool both_pawns = t.has_pawns && t.pawns[1] > 0;
    // Set ahead for the returns below that give no reason of their own.
    why = "its header does not hold together";
    for (int f = 0; f < files; ++f) {
        const int first = r.Byte(), second = both_pawns ? r.Byte() : 0xFF;
        // The low half of each byte belongs to side 0, the high half to side 1. 0xF means no
        // second pawn group, and SetGroups insists on it in that case.
        const std::array<std::array<int, 2>, 2> order = {
            std::array<int, 2>{first & 0xF, both_pawns ? second & 0xF : 0xF},
            std::array<int, 2>{first >> 4, both_pawns ? second >> 4 : 0xF}};
        for (int k = 0; k < t.piece_count; ++k) {
            const int byte = r.Byte();
            for (int i = 0; i < t.sides; ++i)
                t.streams[std::size_t(i)][std::size_t(f)].pieces[std::size_t(k)] = i ? byte >> 4 : byte & 0xF;
        }
        // Tested before the pieces are judged, as reads past the end yield zeros that would be
        // reported as another material.
        if (!r.ok) return false;
        for (int i = 0; i < t.sides; ++i) {
            ValueStream& s = t.streams[std::size_t(i)][std::size_t(f)];
            if (!PiecesFit(t, s)) {
                why = "it holds another material";
                return false;
            }
            if (!SetGroups(t, s, order[std::size_t(i)], f)) return false;
        }
    }
    r.Align(2);
    for (int f = 0; f < files; ++f)
        for (int i = 0; i < t.sides; ++i)
            if (!ReadSizes(r, t.streams[std::size_t(i)][std::size_t(f)]) || !r.ok) return false;
    if (t.kind == TableKind::DTZ && !ReadDtzMaps(r, t, files)) return false;
    for (int f = 0; f < files; ++f)
        for (int i = 0; i < t.sides; ++i) {
            ValueStream& s = t.streams[std::size_t(i)][std::size_t(f)];
            s.sparse = r.at;
            // A sparse entry has 6 bytes: a 4-byte block number and a 2-byte offset within that
            // block.
            if (!(s.flags & STREAM_SINGLE)) r.Skip(6 * s.sparse_count);
        }
    for (int f = 0; f < files; ++f)
        for (int i = 0; i < t.sides; ++i) {
            ValueStream& s = t.streams[std::size_t(i)][std::size_t(f)];
            s.block_lengths = r.at;
            if (!(s.flags & STREAM_SINGLE)) r.Skip(2 * std::uint64_t(s.block_length_count));
        }
    for (int f = 0; f < files; ++f)
        for (int i = 0; i < t.sides; ++i) {
            ValueStream& s = t.streams[std::size_t(i)][std::size_t(f)];
            if (s.flags & STREAM_SINGLE) continue;
            r.Align(64);
            s.blocks = r.at;
            if (s.block_count > (std::uint64_t(1) << 40) / s.block_size) return false;
            r.Skip(std::uint64_t(s.block_count) * s.block_size);
        }
    // One test covers the skips above, since a failed Reader stays failed.
    if (!r.ok) {
        why = "it is shorter than its header says";
        return false;
    }
    why.clear();
    return true;
}

namespace {

// The value at `index` of the stream: the block holding it, found from the nearest sparse
// entry, then the symbols of the block one by one, then the symbol's pair walked down to it.
bool Decode(const TableFile& t, const ValueStream& s, std::uint64_t index, int& value) {
    if (s.flags & STREAM_SINGLE) {
        value = s.single_value;
        return true;
    }
    if (index >= s.positions) return false;
    const std::uint8_t* base = t.bytes.Data();
    const std::size_t size = t.bytes.Size();
    const std::uint64_t k = index / s.span;
    if (k >= s.sparse_count) return false;
    const std::uint8_t* entry = base + s.sparse + 6 * k;
    std::uint32_t block = LittleU32(entry);
    long long offset = LittleU16(entry + 4);
    // Entry k describes the middle of its span. With a span of 256, index 300 has k = 1 and a rest
    // of 44, which is 84 positions before the middle; an entry offset of 10 becomes -74.
    offset += (long long)(index % s.span) - (long long)(s.span / 2);
    const std::uint8_t* lengths = base + s.block_lengths;
    if (block >= s.block_length_count) return false;
    // Block lengths are stored less one. From -74, a previous block that stores 99 holds 100
    // values and brings the offset to 26 within it.
    while (offset < 0) {
        if (block == 0) return false;
        offset += LittleU16(lengths + 2 * --block) + 1;
    }
    while (offset > LittleU16(lengths + 2 * std::size_t(block))) {
        offset -= LittleU16(lengths + 2 * std::size_t(block)) + 1;
        if (++block >= s.block_length_count) return false;
    }
    // The padding entries have a length but no block behind them.
    if (block >= s.block_count) return false;
    std::size_t at = s.blocks + std::size_t(block) * std::size_t(s.block_size);
    if (at + 8 > size) return false;
    std::uint64_t bits = std::uint64_t(BigU32(base + at)) << 32 | BigU32(base + at + 4);
    at += 8;
    int held = 64;
    const std::uint8_t* lowest = base + s.lowest_symbol;
    const int lengths_known = int(s.code_base.size());
    const int symbols = int(s.expands.size());
    int sym;
    for (;;) {
        int len = 0;
        // Longer codes have lower values, so the first base not above the window gives the length.
        // The longest length has base 0, which ends the search there at the latest.
        while (bits < s.code_base[std::size_t(len)])
            if (++len >= lengths_known) return false;
        sym =
            int((bits - s.code_base[std::size_t(len)]) >> (64 - len - s.min_length)) + int(LittleU16(lowest + 2 * len));
        if (sym >= symbols) return false;
        // A symbol that ends before the wanted value is skipped whole by its count, without
        // opening its pairs.
        if (offset < s.expands[std::size_t(sym)] + 1) break;
        offset -= s.expands[std::size_t(sym)] + 1;
        // len was counted from the shortest code; now it is the true number of bits to drop.
        len += s.min_length;
        bits <<= len;
        held -= len;
        // This keeps at least 33 bits before each code, one more than MAX_CODE_BITS. If a code
        // leaves 30 bits, held becomes 62 and the new word is shifted up by 2, right behind them.
        if (held <= 32) {
            if (at + 4 > size) return false;
            held += 32;
            bits |= std::uint64_t(BigU32(base + at)) << (64 - held);
            at += 4;
        }
    }
    const std::uint8_t* tree = base + s.tree;
    // Going right drops the left half's values from the offset: with 3 values on the left, offset
    // 4 becomes 1 on the right. A half has fewer values than its pair, so the walk ends at a
    // single value.
    while (s.expands[std::size_t(sym)]) {
        const std::uint8_t* e = tree + 3 * sym;
        const int left = (e[1] & 0xF) << 8 | e[0];
        if (offset < s.expands[std::size_t(left)] + 1) {
            sym = left;
        } else {
            offset -= s.expands[std::size_t(left)] + 1;
            sym = e[2] << 4 | e[1] >> 4;
        }
    }
    const std::uint8_t* e = tree + 3 * sym;
    value = (e[1] & 0xF) << 8 | e[0];
    return true;
}

// A DTZ stream's value in plies for the result it was looked up for.
bool MapDtz(const TableFile& t, const ValueStream& s, int wdl, int& value) {
    // The maps are kept for a win, a loss, a cursed win and a blessed loss, in that order.
    constexpr int map_of[5] = {1, 3, 0, 2, 0};
    if (s.flags & STREAM_MAPPED) {
        // wdl must lie in -2..2 to index the table.
        const int m = map_of[wdl + 2];
        if (value >= s.map_length[std::size_t(m)]) return false;
        const std::uint8_t* p = t.bytes.Data() + s.map_start[std::size_t(m)];
        value = s.flags & STREAM_WIDE ? int(LittleU16(p + 2 * value)) : p[value];
    }
    // The doubling comes before the 1 is added: a win stored as 7 moves gives 15 plies, one stored
    // as 7 plies gives 8. The outcome is a bare distance, without the sign of wdl.
    if ((wdl == 2 && !(s.flags & STREAM_WIN_PLIES)) || (wdl == -2 && !(s.flags & STREAM_LOSS_PLIES)) || wdl == 1 ||
        wdl == -1)
        value *= 2;
    value += 1;
    return true;
}

}  // namespace

// value is written on OK alone, and wdl is used for DTZ tables alone. The caller must pick a table
// of this material in one colouring or the other: a key other than t.key is taken to be the
// reversed one, and later just the number of pieces is compared.
LookupResult LookUp(const TableFile& t, const strong::Board& p, int wdl, int& value) {
    std::array<int, MAX_TABLE_PIECES> squares{}, pieces{};
    int size = 0, lead_count = 0, file = 0;
    const Material m = MaterialOf(p);
    // The table keeps its own white side as White; a position with the colours the other way
    // round is looked up mirrored top to bottom with the colours swapped, and so is Black to
    // move when both sides have the same material (the table holds White to move only).
    const bool symmetric_black = t.key == t.key_reversed && p.side == BLACK;
    const bool reversed = MaterialKeyOf(m) != t.key;
    const bool flip = symmetric_black || reversed;
    const int flip_color = flip ? 8 : 0, flip_square = flip ? 56 : 0;
    // The side to move in the table's colours; for symmetric material it is 0 whoever moves.
    const int side = (flip ? 1 : 0) ^ p.side;
    Bitboard lead_pawns = 0;
    if (t.has_pawns) {
        // The stream names the leading pawn in the table's colours, so the colour is flipped back
        // to find those pawns on the board.
        const int lead = t.streams[0][0].pieces[0] ^ flip_color;
        lead_pawns = strong::Pieces(p, lead >> 3, PAWN);
        for (Bitboard b = lead_pawns; b && size < MAX_TABLE_PIECES;)
            squares[std::size_t(size++)] = PopLsb(b) ^ flip_square;
        lead_count = size;
        if (lead_count == 0) return LookupResult::BROKEN;
        // The pawn with the highest pawn_order leads: the one nearest the edge and, on the same
        // file, the least advanced. Its file, folded to a-d, picks the stream.
        std::swap(squares[0], *std::max_element(squares.begin(), squares.begin() + lead_count, [](int a, int b) {
                      return pawn_order[std::size_t(a)] < pawn_order[std::size_t(b)];
                  }));
        file = std::min(File(squares[0]), 7 - File(squares[0]));
    }
    if (t.kind == TableKind::DTZ) {
        // The flag belongs to the stream of one file, so the leading pawn must be known by now.
        const int held = t.streams[0][std::size_t(file)].flags & STREAM_SIDE;
        if (held != side && !(t.key == t.key_reversed && !t.has_pawns)) return LookupResult::OTHER_SIDE;
    }
    for (Bitboard b = strong::Occupied(p) ^ lead_pawns; b;) {
        if (size >= MAX_TABLE_PIECES) return LookupResult::BROKEN;
        const int sq = PopLsb(b);
        squares[std::size_t(size)] = sq ^ flip_square;
        pieces[std::size_t(size++)] = p.squares[std::size_t(sq)] ^ flip_color;
    }
    if (size != t.piece_count) return LookupResult::BROKEN;
    const ValueStream& s = t.streams[std::size_t(side % t.sides)][std::size_t(file)];

    // The pieces in the order the stream indexes them.
    for (int i = lead_count; i < size - 1; ++i)
        for (int j = i + 1; j < size; ++j)
            if (s.pieces[std::size_t(i)] == pieces[std::size_t(j)]) {
                // Squares move along with their pieces. Like pieces may end up in either order, as
                // their group is sorted before it is indexed.
                std::swap(pieces[std::size_t(i)], pieces[std::size_t(j)]);
                std::swap(squares[std::size_t(i)], squares[std::size_t(j)]);
                break;
            }
    // The leading piece goes to the a-d files, ...
    if (File(squares[0]) > 3)
        for (int i = 0; i < size; ++i) squares[std::size_t(i)] ^= 7;

    std::uint64_t index;
    if (t.has_pawns) {
        index = std::uint64_t(lead_pawn_start[std::size_t(lead_count)][std::size_t(squares[0])]);
        // Sorted after the mirroring, which changes pawn_order: a3 and h3 have 45 and 44 and trade
        // places. With lead pawns a2 and b2, a2 starts at 0 and b2 has order 35, so the index is
        // C(35, 1) = 35.
        std::stable_sort(squares.begin() + 1, squares.begin() + lead_count,
                         [](int a, int b) { return pawn_order[std::size_t(a)] < pawn_order[std::size_t(b)]; });
        for (int i = 1; i < lead_count; ++i)
            index += binomial[std::size_t(i)][std::size_t(pawn_order[std::size_t(squares[std::size_t(i)])])];
    } else {
        // ... without pawns also to ranks 1-4, and below the a1-h8 diagonal: the first piece
        // of the leading group off the diagonal decides the reflection.
        if (Rank(squares[0]) > 3)
            for (int i = 0; i < size; ++i) squares[std::size_t(i)] ^= 56;
        // Squares before i lie on the diagonal and would not move, so the reflection starts at i.
        // A leading group wholly on the diagonal is left as it stands.
        for (int i = 0; i < s.group_length[0]; ++i) {
            const int offset = DiagonalOffset(squares[std::size_t(i)]);
            if (offset == 0) continue;
            if (offset > 0)
                for (int j = i; j < size; ++j) {
                    const int sq = squares[std::size_t(j)];
                    // Swaps rank and file: a2 is 8 and becomes 1, which is b1.
                    squares[std::size_t(j)] = ((sq >> 3) | (sq << 3)) & 63;
                }
            break;
        }
        const int s0 = squares[0], s1 = squares[1], s2 = squares[2];
        if (t.unique_pieces) {
            // Three pieces together: the first in the triangle (or on its diagonal), the
            // others on the squares left, the diagonal cases numbered after the rest.
            const int adjust1 = s1 > s0, adjust2 = (s2 > s0) + (s2 > s1);
            // The adjustments close the gaps left by the squares already taken. With b1, c2 and e3
            // (1, 10, 20), the triangle gives 0, s1 becomes 9 and s2 becomes 18, so the index is 9
            // * 62 + 18 = 576.
            if (DiagonalOffset(s0))
                index = std::uint64_t((triangle[std::size_t(s0)] * 63 + (s1 - adjust1)) * 62 + s2 - adjust2);
            else if (DiagonalOffset(s1))
                index = std::uint64_t((6 * 63 + Rank(s0) * 28 + below_diagonal[std::size_t(s1)]) * 62 + s2 - adjust2);
            else if (DiagonalOffset(s2))
                index = std::uint64_t(6 * 63 * 62 + 4 * 28 * 62 + Rank(s0) * 7 * 28 + (Rank(s1) - adjust1) * 28 +
                                      below_diagonal[std::size_t(s2)]);
            else
                index = std::uint64_t(6 * 63 * 62 + 4 * 28 * 62 + 4 * 7 * 28 + Rank(s0) * 7 * 6 +
                                      (Rank(s1) - adjust1) * 6 + (Rank(s2) - adjust2));
        } else {
            // Kings that touch have no code and read 0.
            index = std::uint64_t(king_pairs[std::size_t(triangle[std::size_t(s0)])][std::size_t(s1)]);
        }
    }

    // The other groups, each as a combination of the squares the groups before it left free.
    index *= s.group_factor[0];
    int at = s.group_length[0], next = 0;
    bool other_pawns = t.has_pawns && t.pawns[1] > 0;
    while (s.group_length[std::size_t(++next)]) {
        const int length = s.group_length[std::size_t(next)];
        if (at + length > size) return LookupResult::BROKEN;
        // The sum below needs rising squares: two pieces on the free squares numbered 3 and 5 give
        // C(3, 1) + C(5, 2) = 3 + 10 = 13.
        std::sort(squares.begin() + at, squares.begin() + at + length);
        std::uint64_t n = 0;
        for (int i = 0; i < length; ++i) {
            const int sq = squares[std::size_t(at + i)];
            int below = 0;
            // Renumbers sq among the squares the earlier groups left free. The other side's pawns
            // also lose the first rank, so a2 becomes 0 for them.
            for (int j = 0; j < at; ++j) below += sq > squares[std::size_t(j)];
            const int free = sq - below - (other_pawns ? 8 : 0);
            if (free < 0 || free >= 64) return LookupResult::BROKEN;
            n += binomial[std::size_t(i + 1)][std::size_t(free)];
        }
        // Just the first group after the leading one can be those pawns.
        other_pawns = false;
        index += n * s.group_factor[std::size_t(next)];
        at += length;
    }

    int raw = 0;
    if (!Decode(t, s, index, raw)) return LookupResult::BROKEN;
    if (t.kind == TableKind::WDL) {
        // The five results are stored as 0 to 4, from loss to win.
        if (raw > 4) return LookupResult::BROKEN;
        value = raw - 2;
        return LookupResult::OK;
    }
    if (!MapDtz(t, s, wdl, raw)) return LookupResult::BROKEN;
    value = raw;
    return LookupResult::OK;
}

}  // namespace syzygy
