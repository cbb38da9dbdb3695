// The book compiler end to end: PGN text in, book bytes and messages out.
#include <filesystem>
#include <regex>
#include <string>

#include "book/own/probe.h"
#include "book_test_util.h"

namespace book_test {
namespace {

using Compiler = BookTest;

const char RUY_LOPEZ[] = "[Event \"a\"]\n\n1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 1-0\n";

// The summary with its timing masked.
std::string Masked(const std::string& printed) {
    static const std::regex seconds("in [0-9.e+-]+ seconds");
    return std::regex_replace(printed, seconds, "in T seconds");
}

std::string Summary(int games) {
    return "Successfully parsed " + std::to_string(games) + " games in T seconds.\nBook IO Version: 3.00\n\n";
}

TEST_F(Compiler, FirstMovesHaveTheirExactBytes) {
    const Compiled c = Compile("[Event \"x\"]\n\n1. e4 e5 1-0\n", 20);
    EXPECT_EQ(c.result, 1);
    const std::string want = Header() +
                             std::string("\x5E\x30\xA5\x14\x83\x47\x28\x5B\x0C\x1C\x00\x18\x00\x00\x00\x00", 16) +
                             std::string("\xB2\x2A\xD6\xB1\x87\xF4\x61\x5B\x34\x24\x00\x18\x00\x00\x00\x00", 16);
    EXPECT_EQ(c.bytes, want);
    EXPECT_EQ(Masked(c.printed), "Games parsed: 1\n" + Summary(1));
}

struct ReaderCase {
    const char* name;
    const char* pgn;
    int max_ply;
    const char* moves;  // the records, as coordinate moves; '|' starts a new game
    int games;
};

const ReaderCase reader_cases[] = {
    {"six moves", RUY_LOPEZ, 20, "e2e4 e7e5 g1f3 b8c6 f1b5 a7a6", 1},
    {"ply limit 2", RUY_LOPEZ, 2, "e2e4 e7e5 g1f3", 1},
    {"ply limit 0", RUY_LOPEZ, 0, "e2e4", 1},
    {"negative ply limit", RUY_LOPEZ, -3, "e2e4", 1},
    {"dots in tags, a comment between moves",
     "[Event \"F.I.D.E. 1.0\"]\n[Date \"1886.01.11\"]\n\n1. e4 e5 2. Nf3 {a comment} Nc6 1-0\n", 20,
     "e2e4 e7e5 g1f3 b8c6", 1},
    {"star result, no space after the dot", "[Event \"a\"]\n1.d4 d5 2.c4 *\n", 20, "d2d4 d7d5 c2c4", 1},
    {"game without moves is a game of its own",
     "[Event \"a\"]\n[Result \"1-0\"]\n\n1-0\n\n[Event \"b\"]\n\n1. e4 e5 *\n", 20, "e2e4 e7e5", 2},
    {"two games", "[Event \"a\"]\n1. e4 e5 1-0\n\n[Event \"b\"]\n1. d4 Nf6 2. c4 0-1\n", 20,
     "e2e4 e7e5 | d2d4 g8f6 c2c4", 2},
    {"results after White's move", "[E]\n1. e4 1-0\n[E]\n1. d4 0-1\n[E]\n1. c4 1/2-1/2\n[E]\n1. Nf3 *\n", 20,
     "e2e4 | d2d4 | c2c4 | g1f3", 4},
    {"CRLF line ends", "[Event \"a\"]\r\n\r\n1. e4 e5\r\n2. Nf3 *\r\n", 20, "e2e4 e7e5 g1f3", 1},
    {"last game without a result or line end", "[Event \"a\"]\n1. e4 e5 2. Nf3", 20, "e2e4 e7e5 g1f3", 1},
    {"end of input inside the tags", "[Event \"a\"]\n1. e4 *\n[Event \"b", 20, "e2e4", 2},
    {"annotation marks", "[E]\n1. e4! e5?! 2. Nf3!! Nc6?? 3. Bb5!!!!!!! a6 *\n", 20, "e2e4 e7e5 g1f3 b8c6 f1b5 a7a6",
     1},
    {"castling and promotion",
     "[E]\n1. e4 d5 2. exd5 c6 3. dxc6 Nf6 4. cxb7 Nbd7 5. bxa8=Q e5 6. Nf3 Bd6 7. Bc4 O-O 8. O-O *\n", 20,
     "e2e4 d7d5 e4d5 c7c6 d5c6 g8f6 c6b7 b8d7 b7a8q e7e5 g1f3 f8d6 f1c4 e8g8 e1g1", 1},
    {"no game at all", "1. e4 e5 *\n", 20, "", 0},
    {"moves before the first tags are no game", "1. e4 e5 *\n[E]\n1. d4 *\n", 20, "d2d4", 1},
    {"numeric annotations", "[E]\n1. e4 $1 e5 $14 *\n", 20, "e2e4 e7e5", 1},
    {"variations", "[E]\n1. e4 (1. d4 d5 (1... Nf6)) e5 *\n", 20, "e2e4 e7e5", 1},
    {"comment before the first move, clock comments after each",
     "[E]\n{ opening [%csl Ge4] }\n1. e4 { [%clk 0:09:56] } 1... e5 { [%clk 0:09:58] } 2. Nf3 { [%clk 0:09:50] } *\n",
     20, "e2e4 e7e5 g1f3", 1},
    // Correct SAN: the knight on c6 is pinned, so Ne7 needs no file; the g8 knight is meant.
    {"pinned lower candidate", "[E]\n1. e4 e6 2. d4 d5 3. Nc3 Nc6 4. Bb5 Ne7 5. Nf3 *\n", 20,
     "e2e4 e7e6 d2d4 d7d5 b1c3 b8c6 f1b5 g8e7 g1f3", 1},
};

TEST_F(Compiler, ReaderRulesDecideTheRecords) {
    for (const ReaderCase& c : reader_cases) {
        SCOPED_TRACE(c.name);
        const Compiled got = Compile(c.pgn, c.max_ply);
        EXPECT_EQ(got.result, 1);
        EXPECT_EQ(got.bytes.substr(0, BOOK_HEADER_SIZE), Header());
        EXPECT_EQ((got.bytes.size() - BOOK_HEADER_SIZE) % BOOK_ENTRY_SIZE, 0u);
        ExpectSameRecords(Records(got.bytes), Expected(c.moves));
        EXPECT_NE(Masked(got.printed).find(Summary(c.games)), std::string::npos) << got.printed;
        EXPECT_EQ(got.printed.find("cannot play"), std::string::npos) << got.printed;
    }
}

TEST_F(Compiler, UnplayableMoveSkipsTheRestOfItsGame) {
    struct Case {
        const char* name;
        const char* pgn;
        const char* moves;
        const char* printed;
    };
    const Case cases[] = {
        {"undecodable", "[E]\n1. e4 e5 2. Nf4 Nc6 3. Bb5 *\n[E]\n1. d4 *\n", "e2e4 e7e5 | d2d4",
         "ERROR!!! PGN file is ill-formed!\nGame 1: cannot play Nf4, rest of game skipped.\n"},
        {"decoded but illegal", "[E]\n1. d4 *\n[E]\n1. f3 e5 2. Kf2 Qh4+ 3. Kg3 Qg5 *\n", "d2d4 | f2f3 e7e5 e1f2 d8h4",
         "Game 2: cannot play Kg3, rest of game skipped.\n"},
        // The only knight that reaches e4 is pinned by Bb4: the move is illegal and refused.
        {"pinned only candidate", "[E]\n1. d4 e6 2. Nc3 Bb4 3. Ne4 *\n", "d2d4 e7e6 b1c3 f8b4",
         "Game 1: cannot play Ne4, rest of game skipped.\n"},
        // Its moves do not start from the initial position.
        {"set-up position",
         "[E]\n1. d4 *\n[SetUp \"1\"]\n[FEN \"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1\"]\n1. e4 *\n[E]\n1. c4 *\n",
         "d2d4 | c2c4", "Game 2: cannot play e4, rest of game skipped.\n"},
        {"FEN without SetUp", "[FEN \"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1\"]\n1. e3 *\n", "",
         "Game 1: cannot play e3, rest of game skipped.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Compiled got = Compile(c.pgn, 20);
        EXPECT_EQ(got.result, 1);
        ExpectSameRecords(Records(got.bytes), Expected(c.moves));
        EXPECT_NE(got.printed.find(c.printed), std::string::npos) << got.printed;
    }
}

TEST_F(Compiler, LongGameStaysInsideTheHistory) {
    std::string pgn = "[Event \"knights\"]\n";
    for (int n = 1; n <= 450; ++n) pgn += std::to_string(n) + (n % 2 ? ". Nf3 Nf6 " : ". Ng1 Ng8 ");
    pgn += "*\n";
    const Compiled got = Compile(pgn, 100000);
    EXPECT_EQ(got.result, 1);
    EXPECT_EQ(got.bytes.size(), BOOK_HEADER_SIZE + 16u * HIST_SIZE);
    const auto records = Records(got.bytes);
    EXPECT_EQ(records[0].key, records[4].key);  // the knights come home
    EXPECT_EQ(records[799].move, 0x00003E2Du);  // the 800th move is Black's f6g8
}

TEST_F(Compiler, LeavesTheInitialPositionAndLoadsBack) {
    const Compiled got = Compile(std::string(RUY_LOPEZ) + RUY_LOPEZ, 20);
    ASSERT_EQ(got.result, 1);
    NewGame(0);
    const std::uint64_t initial = hash;
    EXPECT_EQ(hply, 0);
    const auto records = Records(got.bytes);
    ASSERT_EQ(records.size(), 12u);
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(records[i].key, records[i + 6].key);
        EXPECT_EQ(records[i].move, records[i + 6].move);
    }
    EXPECT_EQ(records[6].key, initial);

    const std::string path = PathOf("out.khv");
    ::testing::internal::CaptureStdout();
    AllocBook(path.c_str());
    const int loaded = LoadBook(path.c_str());
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(loaded, 1);
    ASSERT_EQ(book_size, 12);
    for (int i = 0; i < book_size; ++i) {
        EXPECT_EQ(book[i].key, records[static_cast<std::size_t>(i)].key);
        EXPECT_EQ(book[i].move, records[static_cast<std::size_t>(i)].move);
    }
    ::testing::internal::CaptureStdout();
    const std::uint32_t move = ProbeBook();
    FreeBook();
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(move, 0x18001C0Cu);
}

TEST_F(Compiler, FilesThatCannotBeOpenedOrWrittenAreFailures) {
    WriteFile(PathOf("in.pgn"), RUY_LOPEZ);
    struct Case {
        const char* name;
        std::string input, output;
        std::string printed;
    };
    const Case cases[] = {
        {"missing input", PathOf("missing.pgn"), PathOf("a.khv"), ""},
        {"folder that does not exist", PathOf("in.pgn"), "/nonexistent-dir/x.khv", ""},
        {"output is a folder", PathOf("in.pgn"), dir_.string(), ""},
        {"read-only file system", PathOf("in.pgn"), "/proc/kh-book.khv", ""},
        {"device", PathOf("in.pgn"), "/dev/null", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::testing::internal::CaptureStdout();
        const int result = MakeBookFromPgn(c.input.c_str(), c.output.c_str(), 20);
        const std::string printed = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(result, 0);
        EXPECT_EQ(printed.find("Successfully"), std::string::npos);
        EXPECT_TRUE(printed.size() >= c.printed.size() &&
                    printed.compare(printed.size() - c.printed.size(), c.printed.size(), c.printed) == 0)
            << printed;
        EXPECT_EQ(hply, 0);
        EXPECT_EQ(hash, ComputeHash());
    }
    EXPECT_FALSE(std::filesystem::exists(PathOf("a.khv")));
}

}  // namespace
}  // namespace book_test
