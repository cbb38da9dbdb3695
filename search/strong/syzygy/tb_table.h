// One Syzygy endgame table file, WDL (.rtbw: win, draw or loss) or DTZ (.rtbz: distance to the
// next capture or pawn move): its material, the layout read from its header, and the lookup of
// one position's stored value. A table covers one material and its colour-reversed twin, and
// stores each position once, folded by the board's symmetries; the values are Huffman-coded
// symbols of a pair grammar, in blocks found through a sparse index.
//
// Every count and offset of the header is checked against the file's size, and every step of a
// lookup against the tables the header gave, so that a damaged or foreign file is refused (or
// its lookup fails) rather than read out of bounds or followed in circles.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "board/strong/position.h"
#include "platform/mapped_file.h"
#include "search/searcher.h"

namespace syzygy {

enum class TableKind { WDL, DTZ };

// A material as counts of each piece type (PAWN..KING) of each colour.
using Material = std::array<std::array<int, 7>, 2>;

// The key of a material, kings left out: four bits a count, White's in the low half.
std::uint64_t MaterialKeyOf(const Material& m);
// The position's material, and its piece count.
Material MaterialOf(const strong::Board& p);
// "KRPvKR" for White's king, rook and pawn against Black's king and rook: the kings first,
// then the pieces from the queen down.
std::string MaterialName(const Material& m);
// Reads a name such as "KRPvKR" (each side a king and then pieces from the queen down), false
// for anything else or for more than MAX_TABLE_PIECES pieces.
bool ParseMaterialName(const std::string& name, Material& m);

// One stream of values: for one side to move and, in tables with pawns, one file of the
// leading pawn.
struct ValueStream {
    std::uint8_t flags = 0;
    int max_length = 0, min_length = 0;  // of the Huffman codes, in bits
    int single_value = 0;                // when every position holds the same value
    std::uint64_t block_size = 0, span = 0;
    std::uint32_t block_count = 0, block_length_count = 0;
    std::uint64_t sparse_count = 0;
    std::size_t lowest_symbol = 0;  // offsets into the file
    std::size_t tree = 0;
    std::size_t sparse = 0;
    std::size_t block_lengths = 0;
    std::size_t blocks = 0;
    std::vector<std::uint64_t> code_base;                  // the lowest code of each length, left-aligned in 64 bits
    std::vector<std::uint8_t> expands;                     // values a symbol stands for, less one
    std::array<int, MAX_TABLE_PIECES> pieces{};            // the pieces in the order they are indexed
    std::array<int, MAX_TABLE_PIECES + 1> group_length{};  // 0-terminated
    std::array<std::uint64_t, MAX_TABLE_PIECES + 1> group_factor{};
    std::uint64_t positions = 0;  // the index range
    // DTZ only: where the value maps of the four results start, and their lengths.
    std::array<std::size_t, 4> map_start{};
    std::array<int, 4> map_length{};
};

struct TableFile {
    TableKind kind = TableKind::WDL;
    Material material{};  // as the file's name gives it: its white side first
    std::uint64_t key = 0, key_reversed = 0;
    int piece_count = 0;
    bool has_pawns = false;
    bool unique_pieces = false;  // some side has a piece type once (kings aside)
    std::array<int, 2> pawns{};  // the leading colour's pawns, then the other colour's
    int leading_color = WHITE;   // in the table's colours
    platform::MappedFile bytes;
    std::array<std::array<ValueStream, 4>, 2> streams;  // [side to move][file of the leading pawn]
    int sides = 1;
    bool map_wide = false;
};

// Fills the table's material fields from its material; false when it has no table format.
bool DescribeTable(TableFile& t, TableKind kind, const Material& m);
// Reads the header of the bytes in t.bytes: false, with why, when they are not such a table of
// that material or do not fit their own size.
bool ReadTableLayout(TableFile& t, std::string& why);

enum class LookupResult { OK, OTHER_SIDE, BROKEN };
// The stored value of the position, whose material must be the table's (either way round):
// WDL -2..2 from the side to move's view, or the DTZ in plies for the known result `wdl`.
// OTHER_SIDE: a DTZ table keeps only the other side to move. BROKEN: the file does not hold
// together at the place the position leads to.
LookupResult LookUp(const TableFile& t, const strong::Board& p, int wdl, int& value);

// Start-up tables of the indexing; idempotent and safe from several threads.
void InitIndexing();

}  // namespace syzygy
