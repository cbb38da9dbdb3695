#include "board/zobrist.h"

#include "board/bitboard.h"
#include "board/board.h"
#include "board/random.h"

std::array<std::array<std::array<std::uint64_t, 64>, 2>, 7> zobrist_piece;
std::array<std::uint64_t, 65> zobrist_ep;
std::array<std::uint64_t, 16> zobrist_castle;
std::uint64_t zobrist_side;
std::array<std::array<std::array<std::uint64_t, 256>, 6>, 2> pawn_rank_keys;

std::uint64_t Rand64() {
    std::uint64_t r0 = std::uint64_t(Rand());
    std::uint64_t r1 = std::uint64_t(Rand());
    std::uint64_t r2 = std::uint64_t(Rand());
    std::uint64_t r3 = std::uint64_t(Rand());
    std::uint64_t r4 = std::uint64_t(Rand());
    return r0 ^ (r1 << 15) ^ (r2 << 30) ^ (r3 << 45) ^ (r4 << 60);
}

// The draw order is part of the book format: pieces, then en passant, castling, side.
void InitZobrist() {
    SeedRand(12345);
    for (int piece = PAWN; piece <= KING; ++piece)
        for (int color = WHITE; color <= BLACK; ++color)
            for (int sq = 0; sq < 64; ++sq) zobrist_piece[piece][color][sq] = Rand64();
    for (auto& key : zobrist_ep) key = Rand64();
    for (auto& key : zobrist_castle) key = Rand64();
    zobrist_side = Rand64();
    for (int color = WHITE; color <= BLACK; ++color)
        for (int rank = 1; rank <= 6; ++rank)
            for (int bits = 0; bits < 256; ++bits) {
                std::uint64_t key = 0;
                for (int f = 0; f < 8; ++f)
                    if (bits & (1 << f)) key ^= zobrist_piece[PAWN][color][8 * rank + f];
                pawn_rank_keys[color][rank - 1][bits] = key;
            }
}

namespace {

constexpr Bitboard EDGE_RANKS = 0xFF000000000000FFULL;

// Pawns on ranks 2 to 7 a rank at a time; a set-up may leave pawns on the edge ranks, which
// are walked one by one.
inline std::uint64_t PawnKeys(const Position& p, int color) {
    const Bitboard pawns = p.bb_color[color] & p.bb_piece[PAWN];
    const auto& rows = pawn_rank_keys[color];
    std::uint64_t key = rows[0][(pawns >> 8) & 0xFF] ^ rows[1][(pawns >> 16) & 0xFF] ^ rows[2][(pawns >> 24) & 0xFF] ^
                        rows[3][(pawns >> 32) & 0xFF] ^ rows[4][(pawns >> 40) & 0xFF] ^ rows[5][(pawns >> 48) & 0xFF];
    for (Bitboard edge = pawns & EDGE_RANKS; edge;) key ^= zobrist_piece[PAWN][color][PopLsb(edge)];
    return key;
}

}  // namespace

// The pawns through their rank tables, then the other pieces square by square; the result is
// the same XOR as a scan of all 64. MakeMove runs this after every legal move, so it is the
// largest single cost of a perft. The colours accumulate apart to keep two independent chains
// of work in flight.
std::uint64_t ComputeHash(const Position& p) {
    std::uint64_t white_key = zobrist_ep[p.ep] ^ zobrist_castle[p.castle] ^ PawnKeys(p, WHITE),
                  black_key = PawnKeys(p, BLACK);
    for (Bitboard b = p.bb_color[WHITE] & ~p.bb_piece[PAWN]; b;) {
        const int sq = PopLsb(b);
        white_key ^= zobrist_piece[p.board[sq].piece][WHITE][sq];
    }
    for (Bitboard b = p.bb_color[BLACK] & ~p.bb_piece[PAWN]; b;) {
        const int sq = PopLsb(b);
        black_key ^= zobrist_piece[p.board[sq].piece][BLACK][sq];
    }
    if (p.side == BLACK) white_key ^= zobrist_side;
    return white_key ^ black_key;
}

std::uint64_t ComputeHash() { return ComputeHash(game_position); }
