// The training record: the documented bytes of a known position, and positions from random games
// through pack, unpack, the file and the board unchanged.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/movegen.h"
#include "frontend/uci_position.h"
#include "learn/data/training_file.h"
#include "learn/data/training_position.h"
#include "learn/datagen/self_play.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/engine_run.h"

namespace {

using kh_test::EngineTest;

class TrainingPositionTest : public EngineTest {};

TEST_F(TrainingPositionTest, StartPositionPacksToTheDocumentedBytes) {
    NewGame(0);
    const TrainingRecord r = PackPosition(CaptureBoard(-5, RESULT_WHITE_WINS));
    const TrainingRecord expected = {
        0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF,  // occupancy, a1 first
        0x24, 0x53, 0x36, 0x42, 0x11, 0x11, 0x11, 0x11,  // R N B Q K B N R, then eight pawns
        0x99, 0x99, 0x99, 0x99, 0xAC, 0xDB, 0xBE, 0xCA,  // black pawns, r n b q k b n r
        0xFB, 0xFF,                                      // -5
        2,                                               // White won
        0x1E,                                            // White to move, all four rights
        64,   0,    1,    0,                             // no en passant, clock 0, move 1
    };
    EXPECT_EQ(r, expected);
}

bool Same(const TrainingPosition& a, const TrainingPosition& b) {
    for (int sq = 0; sq < 64; ++sq)
        if (a.squares[sq].piece != b.squares[sq].piece || a.squares[sq].color != b.squares[sq].color) return false;
    return a.side == b.side && a.castle == b.castle && a.ep == b.ep && a.fifty == b.fifty &&
           a.full_move == b.full_move && a.score == b.score && a.result == b.result;
}

// Positions of random games: promotions, lost rights, en-passant squares and long quiet runs.
std::vector<TrainingPosition> RandomGamePositions(int games) {
    std::vector<TrainingPosition> out;
    std::uint64_t random = 12345;
    for (int g = 0; g < games; ++g) {
        NewGame(0);
        for (int i = 0; i < 300; ++i) {
            std::vector<Move> legal;
            ply = 0;
            GenMoves();
            for (int j = first_move[0]; j < first_move[1]; ++j)
                if (MakeMove(move_stack[j].move)) {
                    TakeBack();
                    legal.push_back(move_stack[j].move);
                }
            if (legal.empty() || HistRoom() < 2) break;
            const int score = int(NextRandom(random) % 65536) - 32768;
            out.push_back(CaptureBoard(score, int(NextRandom(random) % 3)));
            MakeMove(legal[NextRandom(random) % legal.size()]);
            ply = 0;
        }
    }
    return out;
}

TEST_F(TrainingPositionTest, RandomGamePositionsSurviveTheRecordTheFileAndTheBoard) {
    const std::vector<TrainingPosition> positions = RandomGamePositions(40);
    ASSERT_GT(positions.size(), 5000u);
    const std::filesystem::path dir = kh_test::ScratchDir("training");
    const std::string path = (dir / "data.bin").string();
    TrainingWriter writer;
    ASSERT_TRUE(OpenTrainingWriter(writer, path));
    std::vector<TrainingRecord> records;
    for (const TrainingPosition& p : positions) records.push_back(PackPosition(p));
    WriteRecords(writer, records);
    ASSERT_TRUE(CloseTrainingWriter(writer));
    // A record cut short by an interrupted writer is not read.
    std::FILE* f = std::fopen(path.c_str(), "ab");
    std::fputs("partial", f);
    std::fclose(f);

    long long skipped = -1;
    const std::vector<TrainingPosition> back = ReadTrainingFile(path, skipped);
    EXPECT_EQ(skipped, 0);
    ASSERT_EQ(back.size(), positions.size());
    for (std::size_t i = 0; i < positions.size(); ++i) {
        // The score is clamped to 16 bits, the only field the record narrows here.
        TrainingPosition want = positions[i];
        want.score = want.score < -32767 ? -32767 : want.score;
        ASSERT_TRUE(Same(back[i], want)) << "position " << i;
        PlaceOnBoard(back[i]);
        const std::string fen = CurrentFen();
        PlaceOnBoard(positions[i]);
        ASSERT_EQ(fen, CurrentFen()) << "position " << i;
    }
    std::filesystem::remove_all(dir);
}

TEST_F(TrainingPositionTest, RecordsNoWriterMakesAreRefused) {
    NewGame(0);
    const TrainingRecord good = PackPosition(CaptureBoard(0, RESULT_DRAW));
    struct Fault {
        int byte;
        std::uint8_t value;
        const char* what;
    };
    const Fault faults[] = {
        {8, 0x20, "a nibble of 0 for an occupied square"},
        {8, 0x27, "piece type 7"},
        {26, 3, "result 3"},
        {27, 0x20, "a sixth flag bit"},
        {28, 65, "en-passant square 65"},
    };
    TrainingPosition p;
    EXPECT_TRUE(UnpackPosition(good, p));
    for (const Fault& f : faults) {
        TrainingRecord bad = good;
        bad[f.byte] = f.value;
        EXPECT_FALSE(UnpackPosition(bad, p)) << f.what;
    }
}

}  // namespace
