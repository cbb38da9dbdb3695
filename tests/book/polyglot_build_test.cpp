// kestrelhaven-book against Debian's polyglot: the same PGN gives the same book, byte for byte,
// with the same options; games polyglot cannot read are skipped and the rest still match; shards
// merge into the book of all their games; and failures say so and leave the output alone.
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "polyglot_test_util.h"
#include "tests/support/sanitized.h"

namespace book_test {
namespace {

// Real collections kept beside the repository, not in it; a clone on its own runs the rest.
const std::string SHARED = std::string(KH_SOURCE_DIR) + "/../shared/data";

bool HaveShared() { return std::ifstream(SHARED + "/scid-eco.pgn").good(); }

#define SKIP_WITHOUT_SHARED() \
    if (!HaveShared()) GTEST_SKIP() << "no real collections in " << SHARED << " (they are not part of the repository)"

struct Ran {
    int status;
    std::string err;
};

class PolyglotBuild : public BookTest {
protected:
    // `limits` is shell text run first in the tool's own shell (a ulimit).
    Ran Tool(const std::string& arguments, const std::string& limits = "") {
        const std::string command = "cd " + Shell(dir_.string()) + " && (" + limits + " exec " + Shell(KH_BOOK_TOOL) +
                                    " " + arguments + ") 2> tool.err";
        const int status = std::system(command.c_str());
        return Ran{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(PathOf("tool.err"))};
    }
    // Builds with both programs and expects the same bytes; polyglot spells the options its way.
    void ExpectSameBook(const std::string& pgn, int max_ply, int min_games) {
        SCOPED_TRACE(pgn + " max-ply " + std::to_string(max_ply) + " min-games " + std::to_string(min_games));
        const std::string ply = std::to_string(max_ply), games = std::to_string(min_games);
        const std::string theirs =
            ReadFile(PolyglotMakeBook(dir_, pgn, "theirs.bin", "-max-ply " + ply + " -min-game " + games));
        const Ran ran = Tool("build --max-ply " + ply + " --min-games " + games + " -o ours.bin " + Shell(pgn));
        ASSERT_EQ(ran.status, 0) << ran.err;
        const std::string ours = ReadFile(PathOf("ours.bin"));
        EXPECT_EQ(ours.size(), theirs.size());
        EXPECT_TRUE(ours == theirs) << "the books differ";
    }
};

// Collections and samples polyglot reads to the end, each with the defaults (all moves, three
// games) and with options that change the counts, the filter and the depth.
TEST_F(PolyglotBuild, SameBytesAsPolyglot) {
    const std::vector<std::string> files = {
        WCC_PGN,
        SHARED + "/scid-eco.pgn",
        SHARED + "/lichess-chess-openings.pgn",
        SHARED + "/pgn-samples/annotation-marks-exclam-question.pgn",
        SHARED + "/pgn-samples/check-and-mate-marks.pgn",
        SHARED + "/pgn-samples/clock-comments-lichess-broadcast.pgn",
        SHARED + "/pgn-samples/comments-before-and-after-moves-nags.pgn",
        SHARED + "/pgn-samples/crlf-line-ends.pgn",
        SHARED + "/pgn-samples/eval-clock-marks-and-variations.pgn",
        SHARED + "/pgn-samples/game-with-no-moves-then-normal-game.pgn",
        SHARED + "/pgn-samples/iccf-empty-result-tag-no-blank-line-nonascii.pgn",
        SHARED + "/pgn-samples/leading-comment-and-star-results-eco.pgn",
        SHARED + "/pgn-samples/move-numbers-without-dots.pgn",
        SHARED + "/pgn-samples/promotion-with-equals.pgn",
        SHARED + "/pgn-samples/promotion-without-equals-DERIVED.pgn",
        SHARED + "/pgn-samples/variations-nested-with-comments.pgn",
        SHARED + "/pgn-samples/very-long-game-124-moves.pgn",
    };
    struct Options {
        int max_ply, min_games;
    };
    constexpr Options options[] = {{1024, 3}, {1024, 1}, {20, 2}, {1, 1}, {0, 1}};
    for (const std::string& file : files)
        if (file == WCC_PGN || HaveShared())
            for (const Options& o : options) ExpectSameBook(file, o.max_ply, o.min_games);
    SKIP_WITHOUT_SHARED();
}

// Games a position reaches often enough for polyglot to halve its counts, over several runs of
// games read in parallel: the halving must happen at the very game it happens in polyglot.
TEST_F(PolyglotBuild, HalvingMatchesPolyglotAcrossThreads) {
    std::ostringstream pgn;
    const char* results[] = {"1-0", "0-1", "1/2-1/2", "1-0", "*"};
    const char* lines[] = {"1. e4 e5 2. Nf3", "1. e4 c5", "1. d4 d5 2. c4", "1. e4 e5 2. Bc4", "1. e4"};
    for (int i = 0; i < 60000; ++i) {
        const char* result = results[i % 5];
        pgn << "[Result \"" << result << "\"]\n\n" << lines[(i / 3) % 5] << " " << result << "\n\n";
    }
    WriteFile(PathOf("many.pgn"), pgn.str());
    const std::string theirs = ReadFile(PolyglotMakeBook(dir_, PathOf("many.pgn"), "theirs.bin"));
    for (const char* threads : {"1", "4"}) {
        SCOPED_TRACE(threads);
        const Ran ran = Tool(std::string("build --threads ") + threads + " -o ours.bin many.pgn");
        ASSERT_EQ(ran.status, 0) << ran.err;
        EXPECT_TRUE(ReadFile(PathOf("ours.bin")) == theirs);
    }
}

// Points come from the Result tag as polyglot reads it: its last Result tag wins, a missing tag
// or "*" counts as a draw, and the marker after the moves does not matter.
TEST_F(PolyglotBuild, PointsFollowTheResultTagLikePolyglot) {
    const char* games[] = {
        "[Result \"1-0\"]\n\n1. e4 e5 2. Nf3 0-1\n",
        "[Result \"0-1\"]\n[Result \"1-0\"]\n\n1. e4 c5 *\n",
        "[Event \"no result tag\"]\n\n1. e4 e5 2. Bc4 1-0\n",
        "[Result \"*\"]\n\n1. d4 d5 1/2-1/2\n",
        "[Result \"1/2-1/2\"]\n\n1. d4 Nf6 0-1\n",
        "[Result \"0-1\"]\n\n1. e4 e5 2. Nf3 Nc6 1-0\n",
    };
    std::string pgn;
    for (const char* g : games) pgn += std::string(g) + "\n";
    WriteFile(PathOf("results.pgn"), pgn);
    const std::string theirs = ReadFile(PolyglotMakeBook(dir_, PathOf("results.pgn"), "theirs.bin", "-min-game 1"));
    ASSERT_EQ(Tool("build --min-games 1 -o ours.bin results.pgn").status, 0);
    EXPECT_TRUE(ReadFile(PathOf("ours.bin")) == theirs);
    EXPECT_GE(theirs.size(), 16u * 8);
}

// The games of a file split at "[Event ", without those that contain `drop`.
std::string Without(const std::string& text, const std::string& drop) {
    std::string kept;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t next = text.find("[Event ", at + 1);
        if (next == std::string::npos) next = text.size();
        const std::string game = text.substr(at, next - at);
        if (game.find(drop) == std::string::npos) kept += game;
        at = next;
    }
    return kept;
}

// Where polyglot stops with an error, the builder reads on: games set up from a FEN and games
// with an illegal move are skipped with a line on standard error, castling written with zeros
// is castling, and what is left is polyglot's book of the games it can read.
TEST_F(PolyglotBuild, GamesPolyglotRefusesAreSkippedOrRead) {
    SKIP_WITHOUT_SHARED();
    const std::string fen_file = ReadFile(SHARED + "/pgn-samples/fen-setup-tags-study.pgn");
    WriteFile(PathOf("no-fen.pgn"), Without(fen_file, "[FEN "));
    // The sample castles twice with zeros: " 0-0 " and ".0-0-0 ".
    std::string letters = ReadFile(SHARED + "/pgn-samples/castling-with-zeros-DERIVED.pgn");
    for (const char* zeros : {".0-0-0 ", " 0-0 "})
        for (std::size_t at; (at = letters.find(zeros)) != std::string::npos;)
            letters.replace(at + 1, std::strlen(zeros) - 2, std::strlen(zeros) == 7 ? "O-O-O" : "O-O");
    WriteFile(PathOf("letters.pgn"), letters);
    const std::string wcc = ReadFile(WCC_PGN);
    const std::size_t second = wcc.find("[Event ", 1);
    std::string broken = wcc;
    broken.insert(wcc.find("\n1. ", second) + 1, "1. e5 ");  // a pawn cannot start with e2-e5
    WriteFile(PathOf("broken.pgn"), broken);
    WriteFile(PathOf("wcc-rest.pgn"), wcc.substr(0, second) + wcc.substr(wcc.find("[Event ", second + 1)));

    struct Case {
        std::string ours, theirs, message;
    };
    const Case cases[] = {
        {SHARED + "/pgn-samples/fen-setup-tags-study.pgn", PathOf("no-fen.pgn"), "set-up position"},
        {SHARED + "/pgn-samples/castling-with-zeros-DERIVED.pgn", PathOf("letters.pgn"), ""},
        {PathOf("broken.pgn"), PathOf("wcc-rest.pgn"), "game 2: illegal move \"e5\" at ply 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ours);
        const std::string theirs = ReadFile(PolyglotMakeBook(dir_, c.theirs, "theirs.bin", "-min-game 1"));
        ASSERT_FALSE(theirs.empty());
        const Ran ran = Tool("build --min-games 1 -o ours.bin " + Shell(c.ours));
        EXPECT_EQ(ran.status, 0) << ran.err;
        EXPECT_NE(ran.err.find(c.message), std::string::npos) << ran.err;
        EXPECT_TRUE(ReadFile(PathOf("ours.bin")) == theirs);
    }
}

// Shards built apart and merged give the book of building all the games at once, which is also
// polyglot's book of the concatenated files; a shard from standard input counts the same.
TEST_F(PolyglotBuild, MergedShardsEqualTheSingleBuild) {
    SKIP_WITHOUT_SHARED();
    const std::vector<std::string> parts = {WCC_PGN, SHARED + "/lichess-chess-openings.pgn", SHARED + "/scid-eco.pgn"};
    std::string all, shards;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        all += ReadFile(parts[i]);
        const std::string shard = "shard" + std::to_string(i) + ".bin";
        const Ran ran = Tool("build --shard -o " + shard + (i == 1 ? " - < " : " ") + Shell(parts[i]));
        ASSERT_EQ(ran.status, 0) << ran.err;
        shards += " " + shard;
    }
    WriteFile(PathOf("all.pgn"), all);
    for (const char* min_games : {"1", "3", "10"}) {
        SCOPED_TRACE(min_games);
        const std::string theirs =
            ReadFile(PolyglotMakeBook(dir_, PathOf("all.pgn"), "theirs.bin", std::string("-min-game ") + min_games));
        Ran ran = Tool(std::string("build --min-games ") + min_games + " -o single.bin all.pgn");
        ASSERT_EQ(ran.status, 0) << ran.err;
        ran = Tool(std::string("merge --min-games ") + min_games + " -o merged.bin" + shards);
        ASSERT_EQ(ran.status, 0) << ran.err;
        EXPECT_TRUE(ReadFile(PathOf("single.bin")) == theirs);
        EXPECT_TRUE(ReadFile(PathOf("merged.bin")) == theirs);
    }
    // Shards of shards: merging with --shard keeps the counts for a later merge.
    ASSERT_EQ(Tool("merge --shard -o first.bin shard0.bin shard1.bin").status, 0);
    ASSERT_EQ(Tool("merge -o two-step.bin first.bin shard2.bin").status, 0);
    EXPECT_TRUE(ReadFile(PathOf("two-step.bin")) == ReadFile(PolyglotMakeBook(dir_, PathOf("all.pgn"), "t.bin")));
}

// Books without game counts (polyglot's own, learn 0) merge by adding weights: a book merged with
// itself keeps its entries and their order and doubles every weight.
TEST_F(PolyglotBuild, OrdinaryBooksMergeByAddingWeights) {
    const std::string book = PolyglotMakeBook(dir_, WCC_PGN, "wcc.bin", "-min-game 1");
    ASSERT_EQ(Tool("merge -o twice.bin wcc.bin wcc.bin").status, 0);
    const std::vector<RawEntry> once = RawEntries(ReadFile(book));
    const std::vector<RawEntry> twice = RawEntries(ReadFile(PathOf("twice.bin")));
    ASSERT_EQ(twice.size(), once.size());
    for (std::size_t i = 0; i < once.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(twice[i].key, once[i].key);
        EXPECT_EQ(twice[i].move, once[i].move);
        EXPECT_EQ(twice[i].weight, 2 * once[i].weight);
        EXPECT_EQ(twice[i].learn, 0u);
    }
}

// Unreadable inputs and unwritable outputs fail with the reason and a non-zero status, every
// line of it but the usage's naming the tool, and an existing output is replaced only by a
// complete book.
TEST_F(PolyglotBuild, FailuresLeaveTheOutputAlone) {
    WriteFile(PathOf("old.bin"), "previous");
    const std::string entry_a(16, 'a'), entry_b(16, 'b');
    WriteFile(PathOf("unsorted.bin"), entry_b + entry_a);
    WriteFile(PathOf("ragged.bin"), entry_a + entry_b + "x");
    std::filesystem::create_directory(PathOf("folder.pgn"));
    struct Case {
        std::string arguments;
        int status;
        const char* message;
    };
    const Case cases[] = {
        {"build -o old.bin missing.pgn", 1, "kestrelhaven-book: cannot read missing.pgn: No such file"},
        {"build -o old.bin folder.pgn", 1, "it is a folder"},
        {"build -o old.bin " + Shell(WCC_PGN) + " missing.pgn", 1, "kestrelhaven-book: cannot read missing.pgn"},
        {"merge -o old.bin missing.bin", 1, "kestrelhaven-book: cannot read missing.bin"},
        // Only polyglot books merge: a PGN file or a book of another shape is refused.
        {"merge -o old.bin " + Shell(WCC_PGN), 1, "is not a polyglot book"},
        {"merge -o old.bin unsorted.bin", 1, "unsorted.bin is not a polyglot book: its keys are not in order"},
        {"merge -o old.bin ragged.bin", 1, "its 33 bytes are not a whole number of 16-byte entries"},
        {"build -o old.bin " + Shell(WCC_PGN) + " ./old.bin", 1,
         "kestrelhaven-book: cannot write the book to old.bin: it is the input file ./old.bin"},
        {"build -o no-such-folder/out.bin " + Shell(WCC_PGN), 1,
         "kestrelhaven-book: cannot write no-such-folder/out.bin"},
        {"build --max-ply -3 -o old.bin " + Shell(WCC_PGN), 2, "--max-ply needs a number"},
        {"build --frobnicate -o old.bin " + Shell(WCC_PGN), 2, "unknown option --frobnicate"},
        {"build " + Shell(WCC_PGN), 2, "name the output with -o"},
        {"shuffle -o old.bin x.pgn", 2, "usage:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const Ran ran = Tool(c.arguments);
        EXPECT_EQ(ran.status, c.status);
        EXPECT_NE(ran.err.find(c.message), std::string::npos) << ran.err;
        std::istringstream lines(ran.err);
        for (std::string line; std::getline(lines, line);) {
            const bool usage = line.rfind("usage: ", 0) == 0 || line.rfind(" ", 0) == 0;
            EXPECT_TRUE(usage || line.rfind("kestrelhaven-book: ", 0) == 0) << line;
        }
        EXPECT_EQ(ReadFile(PathOf("old.bin")), "previous");
    }
    EXPECT_FALSE(std::filesystem::exists(PathOf("no-such-folder")));
}

// A system that refuses threads, memory or file size stops the build with a message and
// status 1, leaving the old book and no temporary file.
TEST_F(PolyglotBuild, FailingSystemsStopWithAMessage) {
    WriteFile(PathOf("old.bin"), "previous");
    struct Case {
        const char* limits;
        const char* arguments;
        const char* message;
    };
    const Case cases[] = {
        // Stacks of 250 MB in 300 MB of address space: not one worker thread can start.
        {"ulimit -v 300000; ulimit -s 250000;", "build --threads 2 -o old.bin ", "nothing written"},
        {"ulimit -f 8;", "build --quiet -o old.bin ", "File too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limits);
        if (kh_test::SANITIZED && std::string(c.limits).starts_with("ulimit -v")) continue;
        const Ran ran = Tool(c.arguments + Shell(WCC_PGN), c.limits);
        EXPECT_EQ(ran.status, 1);
        EXPECT_NE(ran.err.find(c.message), std::string::npos) << ran.err;
        EXPECT_EQ(ReadFile(PathOf("old.bin")), "previous");
        for (const auto& entry : std::filesystem::directory_iterator(dir_))
            EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
    }
}

// More threads than cores are not started: the builder says so and builds on one per core.
// It started threads until the system refused one, starving other programs' meanwhile.
TEST_F(PolyglotBuild, ThreadsAreCappedAtTheCores) {
    ASSERT_EQ(Tool("build --quiet --threads 1 -o one.bin " + Shell(WCC_PGN)).status, 0);
    const Ran ran = Tool("build --quiet --threads 100000 -o many.bin " + Shell(WCC_PGN));
    ASSERT_EQ(ran.status, 0) << ran.err;
    const std::string cores = std::to_string(std::max(1u, std::thread::hardware_concurrency()));
    EXPECT_EQ(ran.err, "kestrelhaven-book: --threads 100000 is more than the " + cores + " cores; building on " +
                           cores +
                           " threads\n"
                           "kestrelhaven-book: 684 games, 52136 position-move pairs\n"
                           "kestrelhaven-book: 872 entries written to many.bin\n");
    EXPECT_EQ(ReadFile(PathOf("many.bin")), ReadFile(PathOf("one.bin")));
}

// Games come from any stream: a FIFO, /dev/stdin, or a file whose byte-order mark stands at a
// later game's start (as cat of files saved on Windows makes). Each gives the book of the same
// games read from a plain file.
TEST_F(PolyglotBuild, GamesFromAnyStream) {
    const std::string games = ReadFile(WCC_PGN);
    const std::size_t second = games.find("\n[Event ", 1) + 1;
    WriteFile(PathOf("joined.pgn"), games.substr(0, second) + "\xEF\xBB\xBF" + games.substr(second));
    ASSERT_EQ(Tool("build --quiet -o plain.bin " + Shell(WCC_PGN)).status, 0);
    const std::string plain = ReadFile(PathOf("plain.bin"));
    ASSERT_GT(plain.size(), 0u);
    ASSERT_EQ(std::system(("mkfifo " + Shell(PathOf("games.fifo"))).c_str()), 0);
    struct Case {
        const char* name;
        std::string limits, input;
    };
    const Case cases[] = {
        {"fifo", "timeout 60 cat " + Shell(WCC_PGN) + " > games.fifo &", "games.fifo"},
        {"stdin", "exec < " + Shell(WCC_PGN) + ";", "/dev/stdin"},
        {"byte-order mark", "", "joined.pgn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Ran ran = Tool("build --quiet -o out.bin " + c.input, c.limits);
        EXPECT_EQ(ran.status, 0) << ran.err;
        EXPECT_TRUE(ReadFile(PathOf("out.bin")) == plain);
    }
}

// Text without a game boundary is read in bounded memory: 300 MB of one endless move list
// pass through a build limited to 400 MB of address space.
TEST_F(PolyglotBuild, TextWithoutGameBoundariesIsReadInBoundedMemory) {
    if (kh_test::SANITIZED) GTEST_SKIP() << "an address-space limit stops a sanitized build at start-up";
    const Ran ran = Tool("build --quiet --threads 1 -o endless.bin -",
                         "mkfifo endless.fifo && (yes '1. e4 e5' | head -c 300000000 > endless.fifo &) && "
                         "ulimit -v 400000 && exec < endless.fifo &&");
    EXPECT_EQ(ran.status, 0) << ran.err.substr(0, 2000);
}

// A link to a book not written yet is kept and the book written where it points; a name as
// long as the file system allows still gets a temporary file beside it.
TEST_F(PolyglotBuild, DanglingLinksAndLongNamesAreWritten) {
    std::filesystem::create_symlink("books/new.bin", PathOf("link.bin"));
    std::filesystem::create_directory(PathOf("books"));
    const std::string long_name = std::string(251, 'n') + ".bin";
    for (const std::string& out : {std::string("link.bin"), long_name}) {
        SCOPED_TRACE(out.size());
        EXPECT_EQ(Tool("build --quiet -o " + out + " " + Shell(WCC_PGN)).status, 0);
    }
    EXPECT_TRUE(std::filesystem::is_symlink(PathOf("link.bin")));
    EXPECT_GT(ReadFile(PathOf("books/new.bin")).size(), 0u);
    EXPECT_EQ(ReadFile(PathOf(long_name)), ReadFile(PathOf("books/new.bin")));
}

// --help is a question, not a mistake: the usage on standard output and status 0.
TEST_F(PolyglotBuild, HelpPrintsTheUsage) {
    for (const char* arguments : {"--help", "-h", "merge --help"}) {
        SCOPED_TRACE(arguments);
        const std::string command =
            "cd " + Shell(dir_.string()) + " && " + Shell(KH_BOOK_TOOL) + " " + arguments + " > tool.out 2> tool.err";
        const int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        EXPECT_EQ(ReadFile(PathOf("tool.out")).rfind("usage: kestrelhaven-book build", 0), 0u);
        EXPECT_EQ(ReadFile(PathOf("tool.err")), "");
    }
}

}  // namespace
}  // namespace book_test
