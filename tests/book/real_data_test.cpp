// Real PGN collections and awkward samples through the compiler, each record checked by replay.
#include <filesystem>
#include <string>
#include <vector>

#include "book/own/probe.h"
#include "book_test_util.h"

namespace book_test {
namespace {

namespace fs = std::filesystem;

using RealData = BookTest;

struct Replay {
    int games = 0;      // records holding the initial position, each one a game's first move
    std::string error;  // the first record that does not continue any replayed game
};

// Walks the records as the compiler wrote them: each one either continues the game replayed so
// far or, holding the initial position's key, starts a new one. Its move must be legal there.
Replay ReplayBook(const std::vector<BookEntry>& records) {
    Replay r;
    NewGame(0);
    const std::uint64_t initial = hash;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const BookEntry& e = records[i];
        if (e.key == initial) {
            NewGame(0);
            ++r.games;
        }
        const std::string where = "record " + std::to_string(i) + " (" + MoveToText(e.move) + ")";
        if (e.move == 0 || e.reserved != 0) return r.error = where + ": no move", r;
        if (e.key != hash) return r.error = where + ": key of no position reached", r;
        if (!IsLegalMove(e.move)) return r.error = where + ": illegal move", r;
        MakeMove(MoveFromId(e.move));
        ply = 0;
        if (HistRoom() < 2) return r.error = where + ": game longer than the history", r;
    }
    NewGame(0);
    return r;
}

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

std::vector<fs::path> Collections(const fs::path& root) {
    std::vector<fs::path> files;
    for (const fs::path& folder : {root, root / "pgn-samples"})
        if (fs::is_directory(folder))
            for (const auto& f : fs::directory_iterator(folder))
                if (f.is_regular_file() && f.path().extension() == ".pgn") files.push_back(f.path());
    std::sort(files.begin(), files.end());
    return files;
}

TEST_F(RealData, EveryCollectionCompilesToReplayableRecords) {
    const fs::path root = KH_SOURCE_DIR "/../shared/data";
    const std::vector<fs::path> files = Collections(root);
    if (files.empty()) GTEST_SKIP() << "no PGN collections in " << root << " (they are not part of the repository)";
    for (const fs::path& source : files) {
        // A copy, so that the shared folder is only ever read.
        const fs::path input = PathOf(source.filename().string());
        fs::copy_file(source, input, fs::copy_options::overwrite_existing);
        for (int max_ply : {20, 1000}) {
            SCOPED_TRACE(source.filename().string() + " to ply " + std::to_string(max_ply));
            const Compiled got = CompileFile(input.string(), max_ply);
            ASSERT_EQ(got.result, 1) << got.printed;
            ASSERT_GE(got.bytes.size(), static_cast<std::size_t>(BOOK_HEADER_SIZE));
            EXPECT_EQ(got.bytes.substr(0, BOOK_HEADER_SIZE), Header());
            EXPECT_EQ((got.bytes.size() - BOOK_HEADER_SIZE) % BOOK_ENTRY_SIZE, 0u);
            const std::vector<BookEntry> records = Records(got.bytes);
            const Replay replay = ReplayBook(records);
            EXPECT_EQ(replay.error, "");
            EXPECT_NE(got.printed.find("Successfully parsed"), std::string::npos);
            if (max_ply == 20) {
                for (std::size_t i = 0, game_ply = 0; i < records.size(); ++i) {
                    game_ply = records[i].key == records[0].key ? 0 : game_ply + 1;
                    EXPECT_LE(game_ply, 20u);
                }
            }
            if (source.filename() == "wcc-1886-1985.pgn") {
                // Clean real games: every game with moves is entered whole, those whose SAN
                // leaves a pinned candidate unnamed (10.Ne2 with Nc3 pinned by Bb4) included.
                EXPECT_EQ(replay.games, 684);
                EXPECT_EQ(Count(got.printed, "cannot play"), 0);
                EXPECT_EQ(Count(got.printed, "ERROR"), 0);
            }
        }
    }
}

}  // namespace
}  // namespace book_test
