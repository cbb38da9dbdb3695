// Shared start-up, per-input reset and invariant checks for the in-process fuzz targets.
//
// The engine keeps all its state in globals and reads its configuration from the current
// directory, so every target does its own start-up once (a 1 MB table, no book) and resets the
// game before each input. Each process has a private scratch directory for the files it feeds
// the engine, and the console runs inside it: its words can name book files to write, and
// those must land nowhere else. The fuzzer itself keeps the directory it was started in, since
// it reads its corpus lazily by relative names.
#pragma once
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "board/board.h"
#include "board/movegen.h"
#include "board/offsets.h"
#include "board/zobrist.h"
#include "book/book.h"
#include "frontend/input.h"
#include "frontend/limits.h"
#include "frontend/xboard.h"
#include "search/search.h"
#include "search/think.h"
#include "search/tt.h"

namespace fuzz {

// Thrown by the quit hook so that the protocol driver's quit (and its end of input) comes back
// to the harness instead of ending the process.
struct Quit {
    int status;
};

[[noreturn]] inline void ThrowQuit(int status) { throw Quit{status}; }

inline bool Verbose() { return std::getenv("KH_FUZZ_VERBOSE") != nullptr; }

inline std::string& ScratchDir() {
    static std::string dir;
    return dir;
}

// A file in the scratch directory, for the surfaces that only read files.
inline std::string ScratchFile(const char* name) { return ScratchDir() + "/" + name; }

inline bool WriteFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}

inline void Fail(const char* what) {
    std::fprintf(stderr, "invariant broken: %s (hply %d, hist_floor %d, ep %d, castle %d, side %d)\n", what, hply,
                 hist_floor, ep, castle, side);
    std::abort();
}

// The position must always be one the engine can go on from.
inline void CheckPosition() {
    if (side != WHITE && side != BLACK) Fail("side");
    if (xside != (side ^ 1)) Fail("xside");
    if (ep < 0 || ep > 64) Fail("ep range");
    if (castle < 0 || castle > 15) Fail("castle range");
    if (hply < hist_floor) Fail("hply below hist_floor");
    if (hist_floor < 0) Fail("hist_floor negative");
    if (hply - hist_floor > HIST_SIZE) Fail("history overrun");
    if (ply != 0) Fail("ply not back at 0");
    if (fifty < 0) Fail("fifty negative");
    Bitboard colors[3] = {0, 0, 0};
    Bitboard pieces[7] = {0, 0, 0, 0, 0, 0, 0};
    for (int sq = 0; sq < 64; ++sq) {
        const int p = board[sq].piece, c = board[sq].color;
        if (p < EMPTY || p > KING) Fail("piece out of range");
        if (c < WHITE || c > NONE) Fail("colour out of range");
        if ((p == EMPTY) != (c == NONE)) Fail("empty square with a colour, or a piece without one");
        if (p != EMPTY) {
            colors[c] |= SquareBB(sq);
            pieces[p] |= SquareBB(sq);
        }
    }
    if (colors[WHITE] != bb_color[WHITE] || colors[BLACK] != bb_color[BLACK]) Fail("colour masks");
    for (int p = PAWN; p <= KING; ++p)
        if (pieces[p] != bb_piece[p]) Fail("piece masks");
    if (hash != ComputeHash()) Fail("hash != ComputeHash()");
}

// The limits every search of a harness runs under: a couple of plies and a short clock. The
// capture search is not bounded by the clock, and in positions crowded with queens even two
// plies of it run for seconds; the clock keeps the second iteration from multiplying that.
inline void ShortSearches() {
    think_depth_cap = 2;
    max_depth = 2;
    max_time = 250;
    fixed_depth = 0;
    use_book = true;
}

inline void StartUp() {
    static bool done = false;
    if (done) return;
    done = true;
    char tmpl[] = "/tmp/kh-fuzz-XXXXXX";
    if (!mkdtemp(tmpl)) {
        std::perror("mkdtemp");
        std::abort();
    }
    ScratchDir() = tmpl;
    if (!Verbose()) std::freopen("/dev/null", "w", stdout);
    quit_hook = ThrowQuit;
    tt_memory_mb = 1;
    AllocTT();
    AllocBook("no-such-book.khv");
    InitMoveTables();
    InitZobrist();
    NewGame(1);
    ShortSearches();
}

// Runs the engine with the scratch directory as its current directory.
class InScratchDir {
public:
    InScratchDir() : home_(open(".", O_RDONLY | O_DIRECTORY)) {
        if (home_ < 0 || chdir(ScratchDir().c_str()) != 0) {
            std::perror("scratch directory");
            std::abort();
        }
    }
    ~InScratchDir() {
        if (fchdir(home_) != 0) std::abort();
        close(home_);
    }
    InScratchDir(const InScratchDir&) = delete;
    InScratchDir& operator=(const InScratchDir&) = delete;

private:
    int home_;
};

inline void Reset() {
    SetInputStream(nullptr);
    NewGame(1);
    ShortSearches();
}

// A position a game could reach: one king a side, no more men than a side starts with, pawns off
// the back ranks and no more promoted pieces than missing pawns. Outside these the capture
// search, which the clock does not bound, can run for minutes under the sanitizers: a board
// crowded with queens and rooks is slow to search, not broken.
inline bool Plausible() {
    for (int c = WHITE; c <= BLACK; ++c) {
        const Bitboard mine = bb_color[c];
        const int pawns = PopCount(mine & bb_piece[PAWN]);
        const int extra =
            std::max(0, PopCount(mine & bb_piece[QUEEN]) - 1) + std::max(0, PopCount(mine & bb_piece[ROOK]) - 2) +
            std::max(0, PopCount(mine & bb_piece[BISHOP]) - 2) + std::max(0, PopCount(mine & bb_piece[KNIGHT]) - 2);
        if (PopCount(mine & bb_piece[KING]) != 1 || PopCount(mine) > 16 || pawns + extra > 8) return false;
    }
    constexpr Bitboard back_ranks = 0xFF000000000000FFULL;
    return (bb_piece[PAWN] & back_ranks) == 0;
}

// Every generated move made and taken back: each must either be refused with nothing changed
// or come back to the same position and key.
inline void ExerciseMoves() {
    ply = 0;
    GenMoves();
    const int begin = first_move[0], end = first_move[1];
    const std::uint64_t key = hash;
    const int h = hply;
    for (int i = begin; i < end; ++i) {
        const Move m = move_stack[i].move;
        if (MakeMove(m)) {
            if (hash != ComputeHash()) Fail("key after a move");
            TakeBack();
        }
        if (hash != key || hply != h) Fail("take-back did not restore the position");
    }
    ply = 0;
    CheckPosition();
}

}  // namespace fuzz
