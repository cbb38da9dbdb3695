// Shared start-up, per-input reset and invariant checks for the in-process fuzz targets.
//
// The engine keeps all its state in globals and reads its configuration from the current
// directory, so every target does its own start-up once (a 1 MB table, no book unless the
// target loads the small one) and resets the game before each input. Each input that lets the
// engine touch files runs in a fresh folder of its own, removed afterwards: nothing one input
// writes is seen by the next, so every artifact replays alone. The fuzzer itself keeps the
// directory it was started in, since it reads its corpus lazily by relative names.
#pragma once
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "board/board.h"
#include "board/movegen.h"
#include "board/offsets.h"
#include "board/perft.h"
#include "board/random.h"
#include "board/zobrist.h"
#include "book/own/book.h"
#include "book/own/fileio.h"
#include "frontend/fen.h"
#include "frontend/input.h"
#include "frontend/limits.h"
#include "frontend/xboard.h"
#include "search/classic/search.h"
#include "search/classic/tt.h"
#include "search/classic/tt_admin.h"
#include "search/searcher.h"
#include "search/strong/table.h"
#include "search/think.h"

// Each target states the longest input its reader can use; the fuzzer is told so unless the
// command line says otherwise, so it does not spend its time on bytes nobody reads.
#define KH_FUZZ_MAX_LEN(n)                                          \
    extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {  \
        fuzz::DefaultFlag(argc, argv, "-max_len=", "-max_len=" #n); \
        return 0;                                                   \
    }

namespace fuzz {

namespace fs = std::filesystem;

inline void DefaultFlag(int* argc, char*** argv, const char* prefix, const char* flag) {
    for (int i = 1; i < *argc; ++i)
        if (std::strncmp((*argv)[i], prefix, std::strlen(prefix)) == 0) return;
    static std::vector<char*> args;
    args.assign(*argv, *argv + *argc);
    args.push_back(const_cast<char*>(flag));
    args.push_back(nullptr);
    *argc += 1;
    *argv = args.data();
}

// Thrown by the quit hook so that the protocol driver's quit (and its end of input) comes back
// to the harness instead of ending the process.
struct Quit {
    int status;
};

[[noreturn]] inline void ThrowQuit(int status) { throw Quit{status}; }

inline bool Verbose() { return std::getenv("KH_FUZZ_VERBOSE") != nullptr; }

// The process's own folder under /tmp; the per-input folders are made inside it.
inline std::string& BaseDir() {
    static std::string dir;
    return dir;
}

// A file in the process's folder, for the surfaces that only read files.
inline std::string ScratchFile(const char* name) { return BaseDir() + "/" + name; }

inline bool WriteFile(const std::string& path, const void* data, std::size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}

inline bool WriteText(const std::string& path, std::string_view text) {
    return WriteFile(path, text.data(), text.size());
}

// The whole file, or false when it cannot be read as one.
inline bool ReadFile(const std::string& path, std::string& out) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    out.clear();
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) out.append(buf, n);
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

[[noreturn]] inline void Fail(const char* what) {
    std::fprintf(stderr, "invariant broken: %s (hply %d, hist_floor %d, ep %d, castle %d, side %d)\n", what, hply,
                 hist_floor, ep, castle, side);
    std::abort();
}

// Whether the key must match the board. A run that ends with its input may end in the middle of
// an edit, whose key is made when the edit is finished; the engine ends there, so nothing reads it.
enum class Key { MUST_MATCH, MAY_BE_MID_EDIT };

// The position must always be one the engine can go on from.
inline void CheckPosition(Key key = Key::MUST_MATCH) {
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
    if (key == Key::MUST_MATCH && hash != ComputeHash()) Fail("hash != ComputeHash()");
}

// The limits every console and protocol search of a harness runs under, whatever the input asks
// for: one iteration and two milliseconds (or the hard limit of a first iteration on a crowded
// board). Deeper searches have a target of their own.
inline constexpr int SHORT_SEARCH_MS = 2;
inline constexpr int FUZZ_TT_SLOTS = 4096;

inline void ShortSearches() {
    settings.think_depth_cap = 1;
    settings.think_time_cap = SHORT_SEARCH_MS;
    // A deep perft is a user's choice, not a fault: counts stop at two plies here.
    perft_depth_cap = 2;
    settings.max_depth = 1;
    settings.max_time = SHORT_SEARCH_MS;
    settings.fixed_depth = 0;
    settings.use_book = true;
}

inline void StartUp() {
    static bool done = false;
    if (done) return;
    done = true;
    // In memory where there is such a folder: every input makes and removes files.
    std::string tmpl = access("/dev/shm", W_OK) == 0 ? "/dev/shm/kh-fuzz-XXXXXX" : "/tmp/kh-fuzz-XXXXXX";
    if (!mkdtemp(tmpl.data())) {
        std::perror("mkdtemp");
        std::abort();
    }
    BaseDir() = tmpl;
    // The folder goes with the process, however the fuzzer ends it.
    std::atexit([] {
        std::error_code ec;
        fs::remove_all(BaseDir(), ec);
    });
    if (!Verbose()) std::freopen("/dev/null", "w", stdout);
    quit_hook = ThrowQuit;
    settings.table_mb = 1;
    AllocTT();
    // Only part of the smallest table is used: every new game clears it, and a small one also
    // fills up and overwrites its slots within the short searches.
    tt_size = FUZZ_TT_SLOTS;
    strong::tt_mb = 1;
    AllocBook("no-such-book.khv");
    InitMoveTables();
    InitZobrist();
    NewGame(1);
    ShortSearches();
}

// A few short openings with transpositions, a promotion and a game longer than the book's ply
// limit: enough for the book to answer, to draw between moves and to fall silent.
inline constexpr std::string_view SMALL_BOOK_PGN =
    "[Event \"a\"]\n1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Ba4 Nf6 5. O-O Be7 6. Re1 b5 7. Bb3 d6 8. c3 O-O "
    "9. h3 Nb8 10. d4 Nbd7 11. Nbd2 Bb7 12. Bc2 Re8 1-0\n"
    "[Event \"b\"]\n1. e4 c5 2. Nf3 d6 3. d4 cxd4 4. Nxd4 Nf6 5. Nc3 a6 1/2-1/2\n"
    "[Event \"c\"]\n1. d4 Nf6 2. c4 e6 3. Nc3 Bb4 4. e3 O-O 0-1\n"
    "[Event \"d\"]\n1. Nf3 Nf6 2. d4 e6 3. c4 Bb4+ 4. Nc3 O-O *\n"
    "[Event \"e\"]\n1. e4 e5 2. Nf3 Nc6 3. Bc4 Bc5 1-0\n";

// A polyglot book of one entry: e2e4 from the initial position, with weight 1.
inline constexpr unsigned char ONE_POLYGLOT_ENTRY[16] = {0x46, 0x3b, 0x96, 0x18, 0x16, 0x91, 0xfc, 0x9c,
                                                         0x03, 0x1c, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00};

// Compiles the small book once and loads it, as start-up loads the book the ini names.
inline void LoadSmallBook() {
    const std::string pgn = BaseDir() + "/small.pgn", khv = BaseDir() + "/small.khv";
    if (!WriteText(pgn, SMALL_BOOK_PGN) || MakeBookFromPgn(pgn.c_str(), khv.c_str(), BOOK_PLY_LIMIT) != 1)
        Fail("the small book does not compile");
    AllocBook(khv.c_str());
    if (book_size <= 0 || !LoadBook(khv.c_str())) Fail("the small book does not load");
    NewGame(1);
}

// The files the transcripts whose names start with the prefix find in their folder, read once
// from the source tree, so the transcripts among the seeds find what they name.
using NamedFiles = std::vector<std::pair<std::string, std::string>>;

inline NamedFiles ReadTranscriptFiles(std::string_view prefix) {
    NamedFiles out;
    std::error_code ec;
    for (const auto& dir : fs::directory_iterator(KH_TRANSCRIPTS_DIR, ec)) {
        const std::string name = dir.path().filename().string();
        if (!dir.is_directory() || name.rfind(prefix, 0) != 0) continue;
        for (const auto& f : fs::directory_iterator(dir.path(), ec)) {
            std::string bytes;
            if (f.is_regular_file() && ReadFile(f.path().string(), bytes))
                out.emplace_back(f.path().filename().string(), bytes);
        }
    }
    return out;
}

// A folder made the current directory for one input. A fresh one starts empty and is removed
// with everything in it afterwards; a kept one (for inputs that cannot write) stays for the next.
class FreshDir {
public:
    enum Kind { FRESH, KEPT };

    explicit FreshDir(Kind kind = FRESH, const char* name = "run")
        : path_(BaseDir() + "/" + name), home_(open(".", O_RDONLY | O_DIRECTORY)), kind_(kind) {
        std::error_code ec;
        if (kind_ == FRESH) fs::remove_all(path_, ec);
        fs::create_directory(path_, ec);
        if (home_ < 0 || ec || chdir(path_.c_str()) != 0) {
            std::perror("scratch folder");
            std::abort();
        }
    }
    ~FreshDir() {
        if (fchdir(home_) != 0) std::abort();
        close(home_);
        std::error_code ec;
        if (kind_ == FRESH) fs::remove_all(path_, ec);
    }
    FreshDir(const FreshDir&) = delete;
    FreshDir& operator=(const FreshDir&) = delete;

    const std::string& Path() const { return path_; }
    std::string File(const char* name) const { return path_ + "/" + name; }

private:
    std::string path_;
    int home_;
    Kind kind_;
};

// Back to the small table after an input that resized it, so the next input clears no more
// than the first did.
inline void RestoreSmallTable() {
    if (settings.table_mb != 1 && !ResizeTT(1)) Fail("the smallest table cannot be allocated");
    tt_size = FUZZ_TT_SLOTS;
    // The strong table too, by the same call UCI's Hash makes, so an input that resizes it
    // after a search runs the resize it asks for.
    if (!strong::SetTableSize(1)) Fail("the smallest strong table cannot be allocated");
    // The size the options show and the drivers size new tables by is the size held now.
    settings.table_mb = 1;
}

// The size Hash accepted last is the size of the strong table as soon as it is accepted: a
// resize left for the next search, or for an empty table, keeps the old table in its place.
inline void CheckStrongTableSize() {
    if (settings.search_mode != SEARCH_STRONG) return;
    const std::size_t bytes = std::size_t(settings.table_mb) << 20,
                      held = strong::tt_bucket_count * sizeof(strong::Bucket);
    if (strong::tt_mb != settings.table_mb || held > bytes || 2 * held <= bytes)
        Fail("the strong table is not the size Hash gave it");
}

inline void Reset() {
    SetInputStream(nullptr);
    NewGame(1);
    // The book draws its move at random: the same input must draw the same way every time.
    SeedRand(1);
    // Every setting an earlier input changed goes back to its default, but the table keeps the
    // size it has (RestoreSmallTable looks after that).
    const int table_mb = settings.table_mb;
    settings = Settings{};
    settings.table_mb = table_mb;
    // The thread count lives beside the settings; left as an earlier input's cores or Threads
    // set it, every later search would start and end a dozen threads, and would not replay alone.
    SetSearchThreads(1);
    ShortSearches();
}

// A position a game could reach: one king a side, no more men than a side starts with, pawns off
// the back ranks and no more promoted pieces than missing pawns.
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

// The position a FEN describes, or the initial one for nullptr, with the search at its root.
inline void SetPosition(const char* fen) {
    if (fen)
        LoadFenText(fen);
    else
        NewGame(0);
    ply = 0;
}

// Where the book targets ask their books for moves: the initial position (nullptr), a reply, an
// en-passant square, a crowded middle game with promotions, and castling rights without rooks.
inline constexpr const char* BOOK_POSITIONS[] = {
    nullptr,
    "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1",
    "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
    "r3k2r/pPppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPpP/R3K2R w KQkq - 0 1",
    "4k3/8/8/8/8/8/8/4K3 w KQkq - 0 1",
};

}  // namespace fuzz
