// Opening positions for OpenBench's data generation, through the real binary started as the
// framework starts it (`kestrelhaven "genfens N seed S book B" "quit"`): every position legal
// and reachable from the book by the plies promised, none twice, the same for the same seed and
// others for another seed, from the start position, an EPD book and a PGN book; and no line that
// the framework would take for a position when the command cannot be carried out.
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <unordered_set>

#include "board/attack.h"
#include "frontend/strict_fen.h"
#include "frontend/uci_position.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/engine_run.h"

namespace kh_test {
namespace {

const std::string PREFIX = "info string genfens ";

struct Genfens {
    std::vector<std::string> fens;  // what follows PREFIX on each line that starts with it
    std::string out;
};

Genfens RunGenfens(const std::filesystem::path& dir, const std::string& command) {
    const std::string script = "cd " + Quote(dir.string()) + " && timeout 120 " + Quote(KH_ENGINE) + " " +
                               Quote(command) + " quit < /dev/null > genfens.txt 2>&1";
    Genfens g;
    if (std::system(script.c_str()) != 0) return g;
    g.out = ReadAll(dir / "genfens.txt");
    std::istringstream lines(g.out);
    for (std::string line; std::getline(lines, line);)
        if (line.compare(0, PREFIX.size(), PREFIX) == 0) g.fens.push_back(line.substr(PREFIX.size()));
    return g;
}

std::vector<std::string> Fields(const std::string& fen) {
    std::istringstream in(fen);
    std::vector<std::string> fields;
    for (std::string w; in >> w;) fields.push_back(w);
    return fields;
}

std::vector<Move> Legal() {
    std::vector<Move> moves;
    ply = 0;
    GenMoves();
    for (int i = first_move[0]; i < first_move[1]; ++i) {
        if (!MakeMove(move_stack[i].move)) continue;
        TakeBack();
        moves.push_back(move_stack[i].move);
    }
    return moves;
}

// The keys of every position exactly `plies` legal moves from the current one.
void Reachable(int plies, std::unordered_set<std::uint64_t>& keys) {
    if (plies == 0) {
        keys.insert(hash);
        return;
    }
    for (const Move m : Legal()) {
        MakeMove(m);
        Reachable(plies - 1, keys);
        TakeBack();
    }
}

class GenfensTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        dir_ = ScratchDir("genfens");
        ASSERT_FALSE(dir_.empty());
    }
    void TearDown() override {
        std::filesystem::remove_all(dir_);
        EngineTest::TearDown();
    }

    // Every position a FEN of six fields that the strict reader takes, written back the same,
    // with a move to play; none twice. Returns their keys.
    static std::vector<std::uint64_t> CheckPositions(const std::vector<std::string>& fens) {
        std::vector<std::uint64_t> keys;
        for (const std::string& fen : fens) {
            SCOPED_TRACE(fen);
            EXPECT_EQ(Fields(fen).size(), 6u);
            EXPECT_EQ(SetUpFen(Fields(fen)), "");
            EXPECT_EQ(CurrentFen(), fen);
            EXPECT_FALSE(Legal().empty());
            keys.push_back(hash);
        }
        EXPECT_EQ(std::set<std::uint64_t>(keys.begin(), keys.end()).size(), keys.size()) << "a position twice";
        return keys;
    }

    std::filesystem::path dir_;
};

TEST_F(GenfensTest, FromTheStartPositionTheSameForASeedAndOthersForAnother) {
    const Genfens first = RunGenfens(dir_, "genfens 40 seed 12345 book None");
    ASSERT_EQ(first.fens.size(), 40u) << first.out;
    CheckPositions(first.fens);
    // Eight or nine plies: White to move at move 5, or Black.
    std::set<std::string> movers;
    for (const std::string& fen : first.fens) {
        const std::vector<std::string> f = Fields(fen);
        EXPECT_EQ(f[5], "5") << fen;
        movers.insert(f[1]);
    }
    EXPECT_EQ(movers, (std::set<std::string>{"w", "b"}));

    EXPECT_EQ(RunGenfens(dir_, "genfens 40 seed 12345 book none").fens, first.fens);
    // Fewer asked of the same seed: the first ones again.
    const Genfens fewer = RunGenfens(dir_, "genfens 5 seed 12345 book None");
    EXPECT_EQ(fewer.fens, std::vector<std::string>(first.fens.begin(), first.fens.begin() + 5));
    const Genfens other = RunGenfens(dir_, "genfens 40 seed 12346 book None");
    ASSERT_EQ(other.fens.size(), 40u) << other.out;
    std::set<std::string> shared(first.fens.begin(), first.fens.end());
    int common = 0;
    for (const std::string& fen : other.fens) common += int(shared.count(fen));
    EXPECT_LT(common, 4);
}

// Each position two or three legal plies from a book position, whichever the book's kind.
TEST_F(GenfensTest, FromAnEpdBookAndAPgnBookTwoOrThreePliesOn) {
    const char* book_fen = "r1bqk2r/2ppbppp/p1n2n2/1p2p3/B3P3/5N2/PPPP1PPP/RNBQR1K1 w kq - 0 7";
    std::ofstream(dir_ / "book.epd") << "\n"
                                     << std::string(book_fen, std::strlen(book_fen) - 4)
                                     << " hmvc 0; fmvn 7; id \"closed\";\n"
                                     << "not a position at all\n";
    std::ofstream(dir_ / "book.pgn") << "[Event \"x\"]\n[Result \"*\"]\n\n1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Ba4 Nf6 "
                                        "5. O-O Be7 6. Re1 b5 *\n";
    ASSERT_EQ(SetUpFen(Fields(book_fen)), "");
    std::unordered_set<std::uint64_t> reachable;
    Reachable(2, reachable);
    Reachable(3, reachable);

    for (const char* book : {"book.epd", "book.pgn"}) {
        SCOPED_TRACE(book);
        const Genfens g = RunGenfens(dir_, std::string("genfens 12 seed 3 book ") + book);
        ASSERT_EQ(g.fens.size(), 12u) << g.out;
        for (const std::uint64_t key : CheckPositions(g.fens)) EXPECT_TRUE(reachable.count(key));
        for (const std::string& fen : g.fens) {
            const std::vector<std::string> f = Fields(fen);
            EXPECT_EQ(f[5], "8") << fen;  // White to move at move 7, then two or three plies
        }
    }
}

// What cannot be done is said, never printed as a position.
TEST_F(GenfensTest, NoPositionLineWhenTheCommandCannotBeCarriedOut) {
    for (const char* command : {"genfens 5 seed 1 book missing.epd", "genfens x seed 1 book None",
                                "genfens 5 seed -1 book None", "genfens 5 seed 1", "genfens 5 seed 1 book ."}) {
        SCOPED_TRACE(command);
        const Genfens g = RunGenfens(dir_, command);
        EXPECT_TRUE(g.fens.empty()) << g.out;
        EXPECT_NE(g.out.find("info string "), std::string::npos) << g.out;
    }
}

}  // namespace
}  // namespace kh_test
