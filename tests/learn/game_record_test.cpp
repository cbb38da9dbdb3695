// The self-play chunk format: games written as moves and scores replay to the very positions
// they were played on (castlings, en passant, promotions included), bytes that are not a game
// are counted and left out, and the manifest catches a chunk changed by a single byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "board/board.h"
#include "frontend/strict_fen.h"
#include "frontend/uci_position.h"
#include "learn/data/game_record.h"
#include "learn/data/sha256.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/engine_run.h"

namespace {

using kh_test::Quote;
using kh_test::ReadAll;

// Both short castlings and an en-passant capture from the start; a long castling, captures
// that promote to a queen and a knight and a rook's promotion from a set-up position: every
// kind of move the 16-bit code must carry.
constexpr const char* START_MOVES = "e2e4 g8f6 e4e5 d7d5 e5d6 e7d6 g1f3 f8e7 f1c4 e8g8 e1g1 b8c6";
constexpr const char* PROMOTION_FEN = "r3k3/1P4P1/8/8/8/8/6p1/R3K2R w KQq - 0 1";
constexpr const char* PROMOTION_MOVES = "e1c1 g2h1q b7a8n e8f7 g7g8r h1h7";

struct PlayedGame {
    GameRecordData record;
    std::vector<std::string> fens;  // before each ply
};

std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// Plays the moves on the game's board, as the generator does, giving each a made-up score.
PlayedGame PlayMoves(const std::string& fen, const char* moves) {
    NewGame(0);
    PlayedGame game;
    if (!fen.empty()) {
        EXPECT_EQ(SetUpFen(Words(fen)), "");
    }
    game.record.fen = fen;
    int score = -50;
    for (const std::string& word : Words(moves)) {
        const std::uint32_t id = ParseUciMove(word);
        EXPECT_NE(id, 0u) << word << " is legal";
        game.fens.push_back(CurrentFen());
        game.record.plies.push_back(GamePly{EncodeMove(MoveFromId(id)), EncodeScore(score += 7, false)});
        MakeMove(MoveFromId(id));
    }
    game.record.result = RESULT_WHITE_WINS;
    return game;
}

std::vector<std::uint8_t> ChunkOf(const std::vector<GameRecordData>& games) {
    std::vector<std::uint8_t> bytes = ChunkHeader();
    for (const GameRecordData& g : games) AppendGame(bytes, g);
    return bytes;
}

class GameRecordTest : public kh_test::EngineTest {};

TEST_F(GameRecordTest, EveryKindOfMoveReplaysToThePositionItWasPlayedOn) {
    const PlayedGame start = PlayMoves("", START_MOVES), setup = PlayMoves(PROMOTION_FEN, PROMOTION_MOVES);
    const std::vector<std::uint8_t> bytes = ChunkOf({start.record, setup.record});
    EXPECT_EQ(bytes.size(), CHUNK_HEADER_BYTES + 3 + 4 * start.record.plies.size() + 4 + setup.record.fen.size() +
                                4 * setup.record.plies.size());

    std::vector<std::string> replayed;
    ReplayCounts counts;
    ASSERT_TRUE(ReplayChunk(
        bytes,
        [&](const ReplayedPly& ply) {
            PlaceOnBoard(ply.position);
            replayed.push_back(CurrentFen());
            EXPECT_EQ(ply.position.result, RESULT_WHITE_WINS);
        },
        counts));
    EXPECT_EQ(counts.games, 2);
    EXPECT_EQ(counts.bad_games, 0);
    std::vector<std::string> expected = start.fens;
    expected.insert(expected.end(), setup.fens.begin(), setup.fens.end());
    EXPECT_EQ(replayed, expected);
    // The trainers fit quiet moves' positions only: of the first game all but the two pawn
    // captures, of the second the castling and the two quiet replies.
    EXPECT_EQ(counts.trainable, (long long)start.record.plies.size() - 2 + 3);
}

TEST_F(GameRecordTest, BytesThatAreNotAGameAreCountedAndLeftOut) {
    const PlayedGame game = PlayMoves("", START_MOVES);
    GameRecordData illegal = game.record;
    illegal.plies[3].move = EncodeMove(Move{0, 63, 0, 0});  // a1 to h8 is no move here
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        long long games, bad;
    };
    std::vector<std::uint8_t> cut = ChunkOf({game.record, game.record});
    cut.resize(cut.size() - 3);
    std::vector<std::uint8_t> flagged = ChunkOf({game.record});
    flagged[CHUNK_HEADER_BYTES] |= 0x40;
    const Case cases[] = {
        {"an illegal move: that game alone is left out", ChunkOf({game.record, illegal, game.record}), 2, 1},
        {"a game cut short ends the reading", cut, 1, 1},
        {"a flag byte no game has", flagged, 0, 1},
    };
    for (const Case& c : cases) {
        ReplayCounts counts;
        long long plies = 0;
        ASSERT_TRUE(ReplayChunk(
            c.bytes, [&](const ReplayedPly&) { ++plies; }, counts))
            << c.what;
        EXPECT_EQ(counts.games, c.games) << c.what;
        EXPECT_EQ(counts.bad_games, c.bad) << c.what;
        EXPECT_EQ(plies, c.games * (long long)game.record.plies.size()) << c.what;
    }
    ReplayCounts counts;
    EXPECT_FALSE(ReplayChunk(
        std::vector<std::uint8_t>{'K', 'H', 'S', 'Q', 1, 0, 0, 0}, [](const ReplayedPly&) {}, counts));
}

TEST(Sha256, MatchesTheStandardsVectors) {
    const struct {
        std::string text;
        const char* hex;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Sha256Hex(std::vector<std::uint8_t>(c.text.begin(), c.text.end())), c.hex) << c.text.size();
}

int RunData(const std::string& arguments, const std::filesystem::path& log) {
    return std::system((std::string(KH_DATA_TOOL) + " " + arguments + " >" + Quote(log.string()) + " 2>&1").c_str());
}

TEST_F(GameRecordTest, SealedChunksAreCheckedAndConvertBothWays) {
    const std::filesystem::path dir = kh_test::ScratchDir("game_record");
    const std::filesystem::path chunk = dir / "g-0000.khsp", manifest = dir / "manifest.txt", log = dir / "log";
    const PlayedGame game = PlayMoves("", START_MOVES);
    const std::vector<std::uint8_t> bytes = ChunkOf({game.record, game.record});
    std::ofstream(chunk, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    std::ofstream(chunk.string() + ".progress")
        << "games 2\nbytes " << bytes.size() << "\nseed 3\nfirst-game 40\nnodes 5000\nrandom-plies 8\n";
    const std::string seal = "seal --chunk " + Quote(chunk.string()) + " --manifest " + Quote(manifest.string()) +
                             " --engine abc1234 --network test.nnue";
    ASSERT_EQ(RunData(seal, log), 0) << ReadAll(log);
    EXPECT_EQ(ReadAll(manifest).substr(0, 95),
              "chunk g-0000.khsp games 40-41 seed 3 nodes 5000 random-plies 8 engine abc1234 network test.nnue");
    EXPECT_FALSE(std::filesystem::exists(chunk.string() + ".progress"));
    EXPECT_NE(RunData(seal, log), 0) << "a chunk is sealed once";

    const std::string verify = "verify --manifest " + Quote(manifest.string());
    ASSERT_EQ(RunData(verify, log), 0) << ReadAll(log);
    EXPECT_NE(ReadAll(log).find("2 games, " + std::to_string(2 * game.record.plies.size()) + " plies"),
              std::string::npos)
        << ReadAll(log);

    // Records and chunks convert both ways without losing a byte of a record.
    const std::filesystem::path records = dir / "r.bin", back = dir / "back.khsp", again = dir / "again.bin";
    ASSERT_EQ(RunData("to-records --manifest " + Quote(manifest.string()) + " --out " + Quote(records.string()), log),
              0);
    ASSERT_EQ(RunData("from-records --records " + Quote(records.string()) + " --out " + Quote(back.string()), log), 0);
    ASSERT_EQ(RunData("to-records --chunk " + Quote(back.string()) + " --out " + Quote(again.string()), log), 0);
    EXPECT_EQ(std::filesystem::file_size(records), 32u * 20) << "the quiet plies of both games";
    EXPECT_EQ(ReadAll(records), ReadAll(again));

    std::string changed = ReadAll(chunk);
    changed[changed.size() / 2] ^= 1;
    std::ofstream(chunk, std::ios::binary) << changed;
    EXPECT_NE(RunData(verify, log), 0);
    EXPECT_NE(ReadAll(log).find("does not match its sha256"), std::string::npos) << ReadAll(log);
    std::filesystem::remove_all(dir);
}

}  // namespace
