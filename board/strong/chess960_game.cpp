/*
 * Holds the one Chess960 game of the process: it is set up from the game's own board, advanced
 * move by move from UCI text, and copied out for searches and perft. BeginChess960Game must come
 * first, since the other calls read whatever position is held without looking at the active flag.
 * Nothing here locks, so calls that change the game must not overlap with others.
 */
#include "board/strong/chess960_game.h"

#include <memory>

#include "board/board.h"
#include "board/strong/castling_field.h"
#include "board/strong/game_position.h"
#include "board/strong/move_text.h"
#include "board/strong/movegen.h"
#include "board/strong/perft.h"

namespace strong {

namespace {

struct Chess960Game {
    bool active = false;
    int start_plies = 0;  // the set-up's plies since the game's first move, from its move number
    int plies = 0;        // moves played since the set-up
    std::unique_ptr<Board> pos = std::make_unique<Board>();
};
Chess960Game game;

// Only positions since the last capture, pawn move or null move can repeat; older states are
// dropped so a long game never runs out of them, and a search has its plies above.
void KeepReachableStates(Board& p, int room) {
    // The current state is kept as well, at index keep. With sp 100, fifty 10 and 40 plies since a
    // null move, states 90 to 100 move to 0 to 10 and sp becomes 10. Copying upwards is right
    // because the target never lies above the source.
    const State& st = Current(p);
    int keep = st.fifty < st.plies_from_null ? st.fifty : st.plies_from_null;
    if (keep > p.sp) keep = p.sp;
    if (keep > room) keep = room;
    const int first = p.sp - keep;
    for (int i = 0; i <= keep; ++i) p.states[i] = p.states[first + i];
    p.sp = keep;
}

void AppendPlacement(std::string& fen, const Board& p) {
    for (int rank = 7; rank >= 0; --rank) {
        int empty = 0;
        for (int file = 0; file < 8; ++file) {
            const int piece = p.squares[file + 8 * rank];
            if (!piece) {
                ++empty;
                continue;
            }
            // A run of empty squares is written before the piece that ends it, or at the end of
            // the rank: a lone white king on e1 gives 4K3.
            if (empty) fen += char('0' + empty);
            empty = 0;
            fen += char(piece_char[TypeOf(piece)] + (ColorOf(piece) == BLACK ? 32 : 0));
        }
        if (empty) fen += char('0' + empty);
        if (rank) fen += '/';
    }
}

}  // namespace

bool Chess960GameActive() { return game.active; }

void EndChess960Game() { game.active = false; }

void BeginChess960Game(const std::string& castling_field) {
    InitAttacks();  // the game may begin before any search built the tables
    Board& p = *game.pos;
    ClearPosition(p);
    for (int sq = 0; sq < 64; ++sq)
        if (board[sq].piece != EMPTY) PutPiece(p, sq, MakePiece(board[sq].color, board[sq].piece));
    p.side = side;
    State& st = p.states[0];
    st.ep = ep;
    st.fifty = fifty;
    // The pieces must stand before this call, which looks for kings and rooks, and FinishSetup
    // must follow it, since the key depends on the rights set here.
    ReadCastlingField(p, castling_field);
    FinishSetup(p);
    game.start_plies = hply;
    game.plies = 0;
    game.active = true;
}

bool PlayChess960Move(const std::string& text) {
    Board& p = *game.pos;
    const Move16 m = ParseMoveText(p, text);
    if (m == NO_MOVE) return false;
    DoMove(p, m);
    ++game.plies;
    // Trimming to half the room, not just below the limit, keeps a long game from copying its
    // states again on every move.
    if (p.sp >= HIST_SIZE) KeepReachableStates(p, HIST_SIZE / 2);
    return true;
}

const Board& Chess960Game() { return *game.pos; }

std::string Chess960Fen(bool with_castling) {
    const Board& p = *game.pos;
    const State& st = Current(p);
    std::string fen;
    AppendPlacement(fen, p);
    fen += p.side == WHITE ? " w " : " b ";
    fen += with_castling ? WriteCastlingField(p) : "-";
    fen += ' ';
    if (st.ep == NO_SQUARE) {
        fen += '-';
    } else {
        fen += char('a' + File(st.ep));
        fen += char('1' + Rank(st.ep));
    }
    // Counted apart from sp, which falls when old states are dropped. Three plies from the start
    // give 3 / 2 + 1 = 2, Black to answer White's second move.
    const int plies = game.start_plies + game.plies;
    return fen + " " + std::to_string(st.fifty) + " " + std::to_string(plies / 2 + 1);
}

// Must be asked before the move is played, as the text is matched against the legal moves of the
// position held.
std::uint32_t Chess960MoveId(const std::string& text) {
    const Move16 m = ParseMoveText(*game.pos, text);
    return m == NO_MOVE ? 0 : ToGameMove(*game.pos, m);
}

std::uint64_t Chess960Key() { return Current(*game.pos).key; }

std::uint64_t Chess960Perft(int depth) {
    // Works on a copy, so the game stays as it is; the copy lives on the heap because a board
    // carries its whole array of states.
    const auto p = std::make_unique<Board>(*game.pos);
    return Perft(*p, depth);
}

std::uint64_t Chess960PerftDivide(int depth, void (*report)(const std::string& move, std::uint64_t leaves)) {
    const auto p = std::make_unique<Board>(*game.pos);
    MoveList list;
    list.count = GenerateLegal(*p, list.moves.data());
    std::uint64_t total = 0;
    for (int i = 0; i < list.count; ++i) {
        const Move16 m = list.moves[std::size_t(i)];
        DoMove(*p, m);
        const std::uint64_t leaves = Perft(*p, depth - 1);
        // Taken back before the text is written, since MoveText describes a move on the position
        // it is played from.
        UndoMove(*p);
        report(MoveText(*p, m), leaves);
        total += leaves;
    }
    return total;
}

void LoadChess960Game(Board& p) {
    p = *game.pos;
    // Trims the copy alone; the game keeps its longer history.
    KeepReachableStates(p, HIST_SIZE);
}

}  // namespace strong
