// The strong searcher's board: a position value (no globals, so every search thread keeps its
// own), bitboards by piece type and colour, and a stack of states that make and unmake push
// and pop. The key and the material and piece-square sums are kept up to date by every move.
// The key uses the engine's Zobrist numbers and rules, so it equals the position key of the
// game's own board and the game history can seed the repetition test.
#pragma once
#include <array>
#include <cstdint>

#include "board/bitboard.h"
#include "board/strong/attacks.h"
#include "board/strong/castling.h"
#include "board/types.h"

namespace strong {

// A move in 16 bits: from, to, and what kind of move it is. Captures are known from the board.
using Move16 = std::uint16_t;
inline constexpr Move16 NO_MOVE = 0;

inline constexpr int FLAG_NORMAL = 0;
inline constexpr int FLAG_DOUBLE_PUSH = 1;
inline constexpr int FLAG_CASTLE = 2;  // the king's move to its g- or c-file square; the rook follows
inline constexpr int FLAG_EN_PASSANT = 3;
inline constexpr int FLAG_PROMOTION = 4;  // 4..7: to a knight, bishop, rook, queen

constexpr Move16 MakeMove16(int from, int to, int flag = FLAG_NORMAL) { return Move16(from | to << 6 | flag << 12); }
constexpr int From(Move16 m) { return m & 63; }
constexpr int To(Move16 m) { return (m >> 6) & 63; }
constexpr int Flag(Move16 m) { return m >> 12; }
constexpr bool IsPromotion(Move16 m) { return Flag(m) >= FLAG_PROMOTION; }
constexpr int PromotionType(Move16 m) { return Flag(m) - FLAG_PROMOTION + KNIGHT; }

// A piece as its type (PAWN..KING) and colour; 0 is an empty square.
constexpr int MakePiece(int color, int type) { return type | color << 3; }
constexpr int TypeOf(int piece) { return piece & 7; }
constexpr int ColorOf(int piece) { return piece >> 3; }

inline constexpr int MAX_SEARCH_PLY = 246;  // plies below the root, quiescence included
inline constexpr int MAX_STATES = HIST_SIZE + MAX_SEARCH_PLY + 4;

struct Phased16 {
    int mg = 0, eg = 0;
};

// What the move into a state took off the board and put on, piece by piece, so that the
// network's sums can follow a move without reading the board: at most two each way (a capture,
// castling's king and rook). Empty after a null move; `set_up` marks a position that was set up
// rather than reached by a move, whose sums start afresh.
struct PieceChanges {
    std::array<std::uint8_t, 2> off_piece, off_square, on_piece, on_square;
    std::uint8_t off, on;
    bool set_up;
};

struct State {
    std::uint64_t key;
    Bitboard checkers;  // the opponent's pieces that give check to the side to move
    Bitboard pinned;    // the side to move's pieces that shield its king from a slider
    int castle;
    int ep;               // as the game's board keeps it: set after every double push
    int fifty;            // plies since the last capture or pawn move
    int plies_from_null;  // plies since the last null move; repetitions do not reach across it
    int captured;         // the piece the move into this state took, 0 for none
    Move16 move;          // the move into this state; NO_MOVE at the root and after a null move
    Phased16 psq;         // material and placement, White minus Black
    PieceChanges changes;
};

struct Board {
    std::array<std::uint8_t, 64> squares;
    std::array<Bitboard, 7> pieces;  // by type; [0] holds every occupied square
    std::array<Bitboard, 2> colors;
    int side;
    int sp;  // index of the current state; those below it are earlier positions
    CastleSetup castling;
    std::array<State, MAX_STATES> states;
};

// The material and piece-square score of each piece on each square, White positive; filled by
// the evaluation at start-up (InitEval), summed by the board as pieces move.
extern std::array<std::array<Phased16, 64>, 16> psq_table;

inline const State& Current(const Board& p) { return p.states[p.sp]; }
inline Bitboard Occupied(const Board& p) { return p.pieces[0]; }
inline Bitboard Pieces(const Board& p, int color, int type) { return p.colors[color] & p.pieces[type]; }
inline bool InCheck(const Board& p) { return Current(p).checkers != 0; }
// The first king of the colour from a1 upwards, NO_SQUARE for none (set-ups may lack one).
inline int KingOf(const Board& p, int color) {
    const Bitboard k = Pieces(p, color, KING);
    return k ? Lsb(k) : NO_SQUARE;
}

Bitboard AttackersTo(const Board& p, int sq, Bitboard occupied);
inline bool Attacked(const Board& p, int sq, int by) { return AttackersTo(p, sq, Occupied(p)) & p.colors[by]; }

// The rule a castling move of the side to move follows.
inline const CastleRule& CastleRuleOf(const Board& p, Move16 m) {
    return p.castling.rules[CastleIndexOfLanding(p.side, To(m))];
}

// An empty board, White to move, no rights, the standard castlings; pieces go on with PutPiece, then FinishSetup.
void ClearPosition(Board& p);
void PutPiece(Board& p, int sq, int piece);
// Computes the key, sums, checkers and pins of the current state from the board.
void FinishSetup(Board& p);
std::uint64_t ComputeKey(const Board& p);

// Pseudo-legal moves only; IsLegal (movegen.h) decides the rest.
void DoMove(Board& p, Move16 m);
void UndoMove(Board& p);
void DoNullMove(Board& p);
void UndoNullMove(Board& p);

// The key after the move, close enough to fetch its table bucket ahead of time: castling's rook
// and the changed rights are left out, and only a double push's new en passant square is in.
std::uint64_t KeyAfter(const Board& p, Move16 m);

// Fifty moves without capture or pawn move, or a position that occurred before since then.
bool IsDraw(const Board& p);
// A Chess960 king may land on its own rook's square: castling takes nothing.
inline bool IsCapture(const Board& p, Move16 m) {
    return (p.squares[To(m)] != 0 && Flag(m) != FLAG_CASTLE) || Flag(m) == FLAG_EN_PASSANT;
}
// Neither capture nor promotion.
inline bool IsQuiet(const Board& p, Move16 m) { return !IsCapture(p, m) && !IsPromotion(m); }
inline int MovedPiece(const Board& p, Move16 m) { return p.squares[From(m)]; }

}  // namespace strong
