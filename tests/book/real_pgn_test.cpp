// Real PGN as sites, databases and broadcasts write it, through the book compiler: the records
// must be exactly those of the same games rewritten in plain PGN by pgn-extract.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "book_test_util.h"

namespace book_test {
namespace {

namespace fs = std::filesystem;

using RealPgn = BookTest;

const char PGN_EXTRACT[] = "/usr/games/pgn-extract";

// pgn-extract drops a last game that the end of the file cuts off before its result ("Missing
// result."), while the compiler enters its moves: these files get a result before cleaning.
const char* const unterminated_samples[] = {"game-without-result-token-DERIVED.pgn"};

bool Unterminated(const fs::path& file) {
    for (const char* name : unterminated_samples)
        if (file.filename() == name) return true;
    return false;
}

// The repository's own fixtures, and the shared real-file samples where they are present.
std::vector<fs::path> Samples() {
    std::vector<fs::path> samples;
    for (const fs::path& folder :
         {fs::path(KH_TEST_DATA "/pgn"), fs::path(KH_SOURCE_DIR "/../shared/data/pgn-samples")})
        if (fs::is_directory(folder))
            for (const auto& f : fs::directory_iterator(folder))
                if (f.path().extension() == ".pgn") samples.push_back(f.path());
    std::sort(samples.begin(), samples.end());
    return samples;
}

TEST_F(RealPgn, SamplesCompileToTheRecordsOfTheirCleanedCopies) {
    if (!fs::exists(PGN_EXTRACT)) GTEST_SKIP() << PGN_EXTRACT << " is not installed";
    const std::vector<fs::path> samples = Samples();
    ASSERT_FALSE(samples.empty());
    for (const fs::path& sample : samples) {
        SCOPED_TRACE(sample.filename().string());
        const std::string raw = PathOf("raw.pgn"), to_clean = PathOf("to-clean.pgn"), clean = PathOf("clean.pgn");
        const std::string text = ReadFile(sample);
        WriteFile(raw, text);
        WriteFile(to_clean, Unterminated(sample) ? text + "\n*\n" : text);
        fs::remove(clean);
        const std::string command = std::string(PGN_EXTRACT) + " -s -C -N -V -D --nosetuptags -pl1 -w80 -o '" + clean +
                                    "' '" + to_clean + "' 2>/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        const Compiled want = CompileFile(clean, 1000, "clean.khv");
        const Compiled got = CompileFile(raw, 1000, "raw.khv");
        ASSERT_EQ(want.result, 1);
        ASSERT_EQ(got.result, 1);
        ExpectSameRecords(Records(got.bytes), Records(want.bytes));
        EXPECT_EQ(got.printed.find("ERROR"), std::string::npos) << got.printed;
    }
}

// A lichess export: tags, then every move followed by a comment holding [%eval] and [%clk].
TEST_F(RealPgn, ClockCommentsGiveTheRealMovesAndNoFalseFirstMoves) {
    const Compiled got = CompileFile(KH_TEST_DATA "/pgn/lichess-clock-comments.pgn", 1000);
    ASSERT_EQ(got.result, 1);
    const std::vector<BookEntry> records = Records(got.bytes);
    ExpectSameRecords(records, Expected("e2e4 e7e5 g1f3 b8c6 f1c4 f8c5 c2c3 g8f6 d2d4 e5d4 c3d4 c5b4 "
                                        "b1c3 f6e4 e1g1 b4c3 d4d5 c3f6 f1e1 c6e7 e1e4"));
    NewGame(0);
    int first_moves = 0;
    for (const BookEntry& e : records) first_moves += e.key == hash;
    EXPECT_EQ(first_moves, 1);
    EXPECT_NE(got.printed.find("Games parsed: 1\nSuccessfully parsed 1 games"), std::string::npos) << got.printed;
}

}  // namespace
}  // namespace book_test
