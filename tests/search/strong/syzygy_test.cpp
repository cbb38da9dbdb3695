// The Syzygy reader against the real tables of the shared data folder (the tests skip where it
// is missing): known endgames, the tables' agreement with themselves over random positions of
// every material (a position's result is the best of its moves' results, the distance to the
// next capture or pawn move shrinks along the moves the root chooses), Stockfish probing the
// same files, damaged and misnamed files, and the options through the real engine.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "board/strong/game_position.h"
#include "board/strong/movegen.h"
#include "book/own/probe.h"
#include "frontend/fen.h"
#include "frontend/init.h"
#include "search/searcher.h"
#include "search/strong/syzygy/tablebases.h"
#include "search/strong/syzygy/tb_table.h"
#include "search/strong/think.h"
#include "tests/support/engine_pipe.h"
#include "tests/support/material_positions.h"
#include "tests/support/strong_board_fixture.h"

namespace kh_test {
namespace {

namespace fs = std::filesystem;

const std::string TABLES = KH_SYZYGY_DIR;

bool HaveTables() { return fs::exists(fs::path(TABLES) / "KRvK.rtbw"); }

class Syzygy : public StrongBoardTest {
protected:
    void SetUp() override {
        StrongBoardTest::SetUp();
        if (!HaveTables()) GTEST_SKIP() << "no Syzygy tables in " << TABLES;
        if (syzygy::TablesInUse().wdl == 0 || loaded_ != TABLES) {
            syzygy::LoadTables(TABLES);
            loaded_ = TABLES;
        }
    }
    static void TearDownTestSuite() {
        syzygy::LoadTables("");
        loaded_.clear();
    }
    static strong::Board& Fen(const std::string& fen) {
        LoadFenText(fen.c_str());
        strong::LoadGamePosition(Board());
        return Board();
    }
    static inline std::string loaded_;
};

// Each known position with its result for the side to move, as theory (and Stockfish on the
// same files) has it.
struct Known {
    const char* what;
    const char* fen;
    int wdl;
};

const Known KNOWN[] = {
    {"KRvK, the rook's side to move wins", "8/8/8/4k3/8/8/8/4K2R w - - 0 1", 2},
    {"KRvK, the lone king to move loses", "8/8/8/4k3/8/8/8/4K2R b - - 0 1", -2},
    {"KQvKR, the queen wins", "8/8/8/8/2k5/8/6r1/K2Q4 w - - 0 1", 2},
    {"KRvKB, a draw", "8/8/8/4k3/8/3b4/8/4K2R w - - 0 1", 0},
    {"KRvKB, a draw with the bishop to move", "8/8/8/4k3/8/3b4/8/4K2R b - - 0 1", 0},
    {"Lucena, the pawn's side wins", "1K1k4/1P6/8/8/8/8/r7/2R5 w - - 0 1", 2},
    {"Philidor, the defence holds", "4k3/8/r7/4PK2/8/8/8/4R3 b - - 0 1", 0},
    {"KPvK, king on the sixth in front: wins with White to move", "4k3/8/4K3/4P3/8/8/8/8 w - - 0 1", 2},
    {"KPvK, king on the sixth in front: wins with Black to move", "4k3/8/4K3/4P3/8/8/8/8 b - - 0 1", -2},
    {"KPvK, the defender in front: a draw with White to move", "8/8/8/4k3/8/8/4P3/4K3 w - - 0 1", 0},
    {"KPvK, the defender in front: a draw with Black to move", "8/8/8/4k3/8/8/4P3/4K3 b - - 0 1", 0},
    {"KBBvKN, a win the fifty-move rule spoils", "1b4b1/6N1/8/8/8/4K3/k7/8 b - - 0 1", 1},
    {"KBBvKN, the knight's side saved by the rule", "1b4b1/6N1/8/8/8/4K3/k7/8 w - - 0 1", -1},
};

TEST_F(Syzygy, KnownPositions) {
    for (const Known& k : KNOWN) {
        SCOPED_TRACE(std::string(k.what) + ": " + k.fen);
        int wdl = 99;
        ASSERT_TRUE(syzygy::ProbeWdl(Fen(k.fen), wdl));
        EXPECT_EQ(wdl, k.wdl);
        int dtz = 0;
        ASSERT_TRUE(syzygy::ProbeDtz(Fen(k.fen), dtz));
        EXPECT_EQ(dtz > 0, k.wdl > 0) << "dtz " << dtz;
        EXPECT_EQ(dtz < 0, k.wdl < 0) << "dtz " << dtz;
    }
}

std::vector<syzygy::Material> Materials() {
    std::vector<syzygy::Material> all;
    for (const auto& entry : fs::directory_iterator(TABLES)) {
        if (entry.path().extension() != ".rtbw") continue;
        syzygy::Material m;
        if (syzygy::ParseMaterialName(entry.path().stem().string(), m)) all.push_back(m);
    }
    return all;
}

// The result after a move: mate and stalemate by the rules, the rest from the tables.
bool ResultAfter(strong::Board& p, int& wdl) {
    strong::MoveList replies;
    if (strong::GenerateLegal(p, replies.moves.data()) == 0) {
        wdl = InCheck(p) ? -2 : 0;
        return true;
    }
    return syzygy::ProbeWdl(p, wdl);
}

int WithoutRule(int wdl) { return (wdl > 0) - (wdl < 0); }

// Without the fifty-move rule a position's result is the best of its moves' results, exactly;
// with it, a win within the rule needs a move to a loss within the rule. Every material's
// table, its captures and promotions probing the smaller ones.
TEST_F(Syzygy, ResultIsTheBestOfTheMovesResults) {
    constexpr int PER_MATERIAL = 3000;
    MaterialPlacer r{0x2545F4914F6CDD1DULL};
    strong::Board& p = Board();
    int materials = 0, cursed = 0;
    for (const syzygy::Material& m : Materials()) {
        SCOPED_TRACE(syzygy::MaterialName(m));
        ++materials;
        for (int i = 0; i < PER_MATERIAL; ++i) {
            r.Place(m, p);
            int wdl = 0;
            ASSERT_TRUE(syzygy::ProbeWdl(p, wdl));
            strong::MoveList list;
            list.count = strong::GenerateLegal(p, list.moves.data());
            int best = -2, best_in_rule = -2;
            for (int j = 0; j < list.count; ++j) {
                strong::DoMove(p, list.moves[std::size_t(j)]);
                int child = 0;
                const bool ok = ResultAfter(p, child);
                strong::UndoMove(p);
                ASSERT_TRUE(ok);
                best = std::max(best, -WithoutRule(child));
                best_in_rule = std::max(best_in_rule, -child);
            }
            if (list.count == 0) best = InCheck(p) ? -1 : 0;
            cursed += wdl == 1 || wdl == -1;
            ASSERT_EQ(WithoutRule(wdl), best) << "wdl " << wdl;
            if (wdl == 2) {
                ASSERT_EQ(best_in_rule, 2);
            }
        }
    }
    EXPECT_GE(materials, 35);
    EXPECT_GT(cursed, 0);
}

std::string FenOf(const strong::Board& p) {
    std::string fen;
    for (int rank = 7; rank >= 0; --rank) {
        int empty = 0;
        for (int f = 0; f < 8; ++f) {
            const int piece = p.squares[std::size_t(rank * 8 + f)];
            if (piece == 0) {
                ++empty;
                continue;
            }
            if (empty) fen += char('0' + empty), empty = 0;
            const char ch = piece_char[strong::TypeOf(piece)];
            fen += strong::ColorOf(piece) == BLACK ? char(ch - 'A' + 'a') : ch;
        }
        if (empty) fen += char('0' + empty);
        if (rank) fen += '/';
    }
    return fen + (p.side == BLACK ? " b - - 0 1" : " w - - 0 1");
}

// The line of won positions of every material as the root ranks each side's moves: the
// winner's DTZ shrinks with every pair of moves (by two plies, or one where a table keeps a
// distance a ply over the true one) until a capture or pawn move that keeps the win, or mate,
// within the DTZ it started from; every position on the way keeps its result and stays within
// the fifty-move rule.
TEST_F(Syzygy, DtzStepsDownAlongTheRootsLine) {
    constexpr int PER_MATERIAL = 200;
    MaterialPlacer r{0x9E3779B97F4A7C15ULL};
    strong::Board& p = Board();
    int lines = 0, plies = 0;
    for (const syzygy::Material& m : Materials()) {
        SCOPED_TRACE(syzygy::MaterialName(m));
        for (int i = 0; i < PER_MATERIAL; ++i) {
            r.Place(m, p);
            int dtz = 0;
            ASSERT_TRUE(syzygy::ProbeDtz(p, dtz));
            if (dtz <= 0 || dtz > 100) continue;
            SCOPED_TRACE(FenOf(p));
            ++lines;
            const int start = p.sp, first_dtz = dtz;
            for (int ply = 0;; ++ply) {
                ASSERT_LE(ply, first_dtz + 1) << "no capture, pawn move or mate within the DTZ";
                std::vector<strong::Move16> moves(1152);
                moves.resize(std::size_t(strong::GenerateLegal(p, moves.data())));
                if (moves.empty()) {
                    ASSERT_TRUE(InCheck(p) && ply % 2 == 1) << "the line ends in mate of the loser";
                    break;
                }
                const syzygy::RootVerdict verdict = syzygy::RankRootMoves(p, moves, true);
                ASSERT_TRUE(verdict.ranked);
                ASSERT_EQ(verdict.score, ply % 2 == 0 ? TB_WIN_SCORE : -TB_WIN_SCORE);
                const strong::Move16 move = moves.front();
                const bool zeroing = strong::IsCapture(p, move) || strong::TypeOf(strong::MovedPiece(p, move)) == PAWN;
                strong::DoMove(p, move);
                ++plies;
                strong::MoveList replies;
                if (strong::GenerateLegal(p, replies.moves.data()) == 0) continue;
                const int winner = ply % 2 == 0 ? -1 : 1;  // the winner's sign from the new side's view
                if (zeroing) {
                    // After a capture or pawn move the count starts again; the result stands.
                    int wdl = 0;
                    ASSERT_TRUE(syzygy::ProbeWdl(p, wdl));
                    ASSERT_EQ(wdl, 2 * winner);
                    break;
                }
                int next = 0;
                ASSERT_TRUE(syzygy::ProbeDtz(p, next));
                ASSERT_EQ(next > 0 ? 1 : -1, winner) << "ply " << ply;
                ASSERT_LE(std::abs(next) + Current(p).fifty, 101) << "ply " << ply;
                // The winner's distance, two plies on.
                if (winner == 1) {
                    ASSERT_LT(next, dtz) << "ply " << ply;
                    dtz = next;
                }
            }
            while (p.sp > start) strong::UndoMove(p);
        }
    }
    EXPECT_GT(lines, 1000);
    EXPECT_GT(plies, 10000);
}

std::string Bytes(const std::string& name) {
    std::ifstream in(fs::path(TABLES) / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A folder of its own under /tmp for one case, removed afterwards.
struct Scratch {
    fs::path dir;
    Scratch() {
        char pattern[] = "/tmp/kh-syzygy-XXXXXX";
        dir = mkdtemp(pattern);
    }
    ~Scratch() {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
    void Write(const std::string& name, const std::string& bytes) const {
        std::ofstream(dir / name, std::ios::binary) << bytes;
    }
};

struct BadInput {
    const char* what;
    // Fills the folder; KRvK's DTZ file is always there, good, unless the case names it.
    void (*make)(const Scratch& s);
    bool refused_when_found;  // true: refused at once; false: at its first probe
};

std::string Flipped(std::string bytes, std::size_t at) {
    bytes[at] = char(bytes[at] ^ 0x5A);
    return bytes;
}

const BadInput BAD_INPUTS[] = {
    {"a table cut short", [](const Scratch& s) { s.Write("KRvK.rtbw", Bytes("KRvK.rtbw").substr(0, 144)); }, false},
    {"a table of the wrong size",
     [](const Scratch& s) { s.Write("KRvK.rtbw", Bytes("KRvK.rtbw") + std::string(1, '\0')); }, true},
    {"a table with the wrong magic", [](const Scratch& s) { s.Write("KRvK.rtbw", Flipped(Bytes("KRvK.rtbw"), 0)); },
     false},
    {"a DTZ file named as a WDL one", [](const Scratch& s) { s.Write("KRvK.rtbw", Bytes("KRvK.rtbz")); }, false},
    {"a damaged header", [](const Scratch& s) { s.Write("KRvK.rtbw", Flipped(Bytes("KRvK.rtbw"), 6)); }, false},
    {"another material's table under the name",
     [](const Scratch& s) {
         std::string bytes = Bytes("KQvK.rtbw");
         bytes.resize(Bytes("KRvK.rtbw").size(), '\0');
         s.Write("KRvK.rtbw", bytes);
     },
     false},
    {"a folder named as a table", [](const Scratch& s) { fs::create_directory(s.dir / "KRvK.rtbw"); }, true},
    {"a FIFO named as a table", [](const Scratch& s) { ASSERT_EQ(mkfifo((s.dir / "KRvK.rtbw").c_str(), 0600), 0); },
     true},
    {"an empty table", [](const Scratch& s) { s.Write("KRvK.rtbw", ""); }, true},
};

// A bad file is passed over with a line saying why, at once or at its first probe; no probe
// answers for its material, and the search goes on as without tables. Nothing hangs or reads
// outside the file (the fuzz target's business is the rest of the bytes).
TEST_F(Syzygy, BadFilesAreRefusedWithAReason) {
    for (const BadInput& c : BAD_INPUTS) {
        SCOPED_TRACE(c.what);
        Scratch s;
        s.Write("KRvK.rtbz", Bytes("KRvK.rtbz"));
        c.make(s);
        const TableCensus found = syzygy::LoadTables(s.dir.string());
        EXPECT_EQ(found.wdl, c.refused_when_found ? 0 : 1);
        int wdl = 0;
        EXPECT_FALSE(syzygy::ProbeWdl(Fen("8/8/8/4k3/8/8/8/4K2R w - - 0 1"), wdl));
        const std::vector<std::string> complaints = syzygy::TakeTableComplaints();
        const std::vector<std::string>& told = c.refused_when_found ? found.refused : complaints;
        ASSERT_FALSE(told.empty());
        EXPECT_NE(told.front().find("KRvK.rtbw"), std::string::npos) << told.front();
        // Told once: a second probe neither answers nor complains again.
        EXPECT_FALSE(syzygy::ProbeWdl(Fen("8/8/8/4k3/8/8/8/4K2R w - - 0 1"), wdl));
        EXPECT_TRUE(syzygy::TakeTableComplaints().empty());
    }
    syzygy::LoadTables(TABLES);
}

TEST_F(Syzygy, FoldersWithoutTables) {
    Scratch empty;
    empty.Write("KRvK.txt", "not a table");
    empty.Write("KRKv.rtbw", Bytes("KRvK.rtbw"));
    const struct {
        std::string paths;
        int refused;
    } cases[] = {
        {"/nonexistent/kh-syzygy", 1},
        {empty.dir.string(), 1},  // the misnamed table
        {"", 0},
        {":" + empty.dir.string() + "::/nonexistent/kh-syzygy:", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.paths);
        const TableCensus found = syzygy::LoadTables(c.paths);
        EXPECT_EQ(found.wdl + found.dtz + found.largest, 0);
        EXPECT_EQ(int(found.refused.size()), c.refused);
        int wdl = 0;
        EXPECT_FALSE(syzygy::ProbeWdl(Fen("8/8/8/4k3/8/8/8/4K2R w - - 0 1"), wdl));
    }
    // Several folders: each material from the first that has it.
    const TableCensus both = syzygy::LoadTables(empty.dir.string() + ":" + TABLES + ":" + TABLES);
    EXPECT_EQ(both.wdl, syzygy::LoadTables(TABLES).wdl);
}

// Debian's Stockfish probing the same folder: the sign of its score at depth 1 (a table win
// above zero, a win the fifty-move rule spoils a little above, a draw zero) against the result
// the tables give here, for random positions of every material and the known ones. Stockfish
// shows no line for a root whose tables leave one move; those positions are not compared.
// The test's name carries its label (stockfish), so a machine without it can leave it out.
TEST_F(Syzygy, AgreesWithStockfish) {
    const char* stockfish = "/usr/games/stockfish";
    if (access(stockfish, X_OK) != 0) GTEST_SKIP() << "no " << stockfish;
    constexpr int PER_MATERIAL = 100;
    MaterialPlacer r{0xD1B54A32D192ED03ULL};
    strong::Board& p = Board();
    std::vector<std::string> fens;
    std::vector<int> results;
    for (const Known& k : KNOWN) {
        int wdl = 0;
        ASSERT_TRUE(syzygy::ProbeWdl(Fen(k.fen), wdl));
        fens.push_back(k.fen);
        results.push_back(wdl);
    }
    for (const syzygy::Material& m : Materials())
        for (int i = 0; i < PER_MATERIAL; ++i) {
            r.Place(m, p);
            int wdl = 0;
            ASSERT_TRUE(syzygy::ProbeWdl(p, wdl));
            fens.push_back(FenOf(p));
            results.push_back(wdl);
        }
    Scratch s;
    std::string commands = "uci\nsetoption name SyzygyPath value " + TABLES + "\nisready\n";
    for (const std::string& fen : fens) commands += "position fen " + fen + "\ngo depth 1\n";
    commands += "isready\nquit\n";
    s.Write("in.txt", commands);
    const std::string run =
        std::string(stockfish) + " < " + (s.dir / "in.txt").string() + " > " + (s.dir / "out.txt").string() + " 2>&1";
    ASSERT_EQ(std::system(run.c_str()), 0);
    std::ifstream out(s.dir / "out.txt");
    std::vector<std::string> scores;  // one per bestmove, "" when no line came before it
    std::string line, score;
    bool found_tables = false;
    while (std::getline(out, line)) {
        if (line == "info string Found 43 tablebases") found_tables = true;
        const std::size_t at = line.find(" score ");
        if (line.rfind("info depth", 0) == 0 && at != std::string::npos) score = line.substr(at + 7);
        if (line.rfind("bestmove", 0) == 0) scores.push_back(score), score.clear();
    }
    ASSERT_TRUE(found_tables);
    ASSERT_EQ(scores.size(), fens.size());
    int compared = 0;
    for (std::size_t i = 0; i < fens.size(); ++i) {
        if (scores[i].empty()) continue;
        std::istringstream words(scores[i]);
        std::string unit;
        int value = 0;
        words >> unit >> value;
        // "mate 0": the side to move is mated.
        const int sign = unit == "mate" && value == 0 ? -1 : (value > 0) - (value < 0);
        EXPECT_EQ(sign, (results[i] > 0) - (results[i] < 0))
            << fens[i] << ": Stockfish " << scores[i] << ", here " << results[i];
        ++compared;
    }
    EXPECT_GT(compared, int(fens.size()) * 3 / 4);
    std::printf("compared with Stockfish: %d of %zu positions\n", compared, fens.size());
}

// Tables opened by their first probe while four threads probe at once: every thread gets the
// same answers (under the thread sanitizer, the race check of the lazy opening), and a search on
// four threads probes the shared tables and plays a legal move.
TEST_F(Syzygy, TablesSharedByFourThreads) {
    constexpr int THREADS = 4, POSITIONS = 400;
    syzygy::LoadTables(TABLES);
    std::vector<std::unique_ptr<strong::Board>> boards;
    std::vector<std::vector<int>> answers(THREADS);
    const std::vector<syzygy::Material> materials = Materials();
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t) boards.push_back(std::make_unique<strong::Board>());
    for (int t = 0; t < THREADS; ++t)
        threads.emplace_back([&, t] {
            MaterialPlacer r{0x5851F42D4C957F2DULL};
            for (int i = 0; i < POSITIONS; ++i) {
                r.Place(materials[std::size_t(i) % materials.size()], *boards[std::size_t(t)]);
                int wdl = 9;
                answers[std::size_t(t)].push_back(syzygy::ProbeWdl(*boards[std::size_t(t)], wdl) ? wdl : 9);
            }
        });
    for (std::thread& t : threads) t.join();
    for (int t = 1; t < THREADS; ++t) EXPECT_EQ(answers[std::size_t(t)], answers[0]);
    EXPECT_EQ(std::count(answers[0].begin(), answers[0].end(), 9), 0);

    syzygy::LoadTables(TABLES);
    SetSearchThreads(THREADS);
    LoadFenText("8/8/3k4/8/1b6/8/1R1K4/4R3 w - - 0 1");
    settings.syzygy_path = TABLES;
    GoLimits limits;
    limits.depth = 12;
    limits.nodes = 200000;
    long long hits = 0;
    const SearchOutcome result = strong::Think(limits, [&](const IterationReport& info) { hits = info.tbhits; });
    SetSearchThreads(1);
    EXPECT_TRUE(IsLegalMove(result.best));
    EXPECT_GT(hits, 0);
    EXPECT_GT(result.score, TB_WIN_BOUND);
}

// The ini's key names the folders for the console and xboard; a missing key means none.
TEST_F(Syzygy, IniKeyNamesTheFolders) {
    SetIniKey("SYZYGY_PATH", TABLES.c_str(), 0);
    EXPECT_EQ(settings.syzygy_path, TABLES);
    EXPECT_EQ(syzygy::TablesInUse().wdl, 43);
    EXPECT_EQ(syzygy::LargestTable(), 5);
    SetIniKey("SYZYGY_PATH", nullptr, 1);
    EXPECT_EQ(settings.syzygy_path, "");
    EXPECT_EQ(syzygy::LargestTable(), 0);
    syzygy::LoadTables(TABLES);
}

}  // namespace
}  // namespace kh_test
