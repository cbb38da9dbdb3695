// xboard's edit mode, driven through the protocol driver: the position the edit lines leave must
// equal the one its FEN describes, key included, with nothing left to take back.
#include <gtest/gtest.h>

#include "frontend/fen.h"
#include "tests/support/board_test_util.h"
#include "tests/support/engine_fixture.h"
#include "xboard_driver.h"

namespace {

class EditMode : public kh_test::EngineTest {};

TEST_F(EditMode, LeavesThePositionItsFenDescribes) {
    struct Case {
        const char* lines;
        const char* fen;  // the full-move number gives the hply the edit keeps
    };
    const Case cases[] = {
        // Castling wherever king and rook stand at home: here all but Black's king side.
        {"new\nforce\nedit\n#\nKe1\nRh1\nRa1\nc\nKe8\nRa8\n.\n", "r3k3/8/8/8/8/8/8/R3K2R w KQq - 0 1"},
        // A king at home without its rook, or a rook at home without its king: no right.
        {"new\nforce\nedit\n#\nKe1\nRa2\nRh1\nc\nKd8\nRa8\nRh8\n.\n", "r2k3r/8/8/8/8/8/R7/4K2R w K - 0 1"},
        // Black to move the way xboard sets it up: a move first, then the edit.
        {"new\nforce\na2a3\nedit\n#\nKe1\nPe2\nc\nKe8\nPd7\n.\n", "4k3/3p4/8/8/8/8/4P3/4K3 b - - 0 2"},
        // Without "#" the edit changes the board it finds; "x" empties a square, "c" toggles.
        {"new\nforce\nedit\nxe1\nxh8\nc\nc\nQd4\nc\nNe5\n.\n",
         "rnbqkbn1/pppppppp/8/4n3/3Q4/8/PPPPPPPP/RNBQ1BNR w q - 0 1"},
        // Words that name no piece or no square change nothing; piece letters in either case.
        {"new\nforce\nedit\n#\nkg1\nZz9\nPi9\nP\nKe1x\nQa0\nx\nc\nKg8\n.\n", "6k1/8/8/8/8/8/8/6K1 w - - 0 1"},
        // No en passant after an edit, whatever the last move was.
        {"new\nforce\ne2e4\nedit\n.\n", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 2"},
        // The fifty-move count starts at zero.
        {"new\nforce\ng1f3\ng8f6\nedit\n.\n", "rnbqkb1r/pppppppp/5n2/8/8/5N2/PPPPPPPP/RNBQKB1R w KQkq - 0 3"},
        // quit and the end of input close the edit before the run ends.
        {"new\nforce\nedit\n#\nKe1\nc\nKe8\n", "4k3/8/8/8/8/8/8/4K3 w - - 0 1"},
        {"new\nforce\ne2e4\nedit\n#\nKe1\nc\nKe8\nquit\nKd1\n.\n", "4k3/8/8/8/8/8/8/4K3 b - - 0 2"},
        // A second edit starts again with White's pieces.
        {"new\nforce\nedit\n#\nc\nKe8\n.\nedit\nKe1\n.\n", "4k3/8/8/8/8/8/8/4K3 w - - 0 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        const std::string out = kh_test::DriveXboard(c.lines);
        const board_test::Snapshot edited = board_test::Take();
        const int floor = hist_floor;
        LoadFenText(c.fen);
        EXPECT_TRUE(board_test::SameAs(edited)) << c.fen;
        EXPECT_TRUE(board_test::Consistent());
        EXPECT_EQ(floor, edited.hply) << "moves before the edit can still be taken back";
        EXPECT_EQ(out.find("Error"), std::string::npos) << out;
    }
}

// After the edit the game goes on from the new position, castling by the rights the board gave,
// and undo stops at the edited position.
TEST_F(EditMode, GameContinuesFromTheEditedPosition) {
    const std::string out = kh_test::DriveXboard(
        "new\nforce\ne2e4\nedit\n#\nKe1\nRh1\nc\nKe8\nRa8\n.\n"
        "e8g8\ne8c8\ne1g1\nundo\nundo\nundo\ne8c8\ne1g1\n");
    const board_test::Snapshot played = board_test::Take();
    LoadFenText("2kr4/8/8/8/8/8/8/5RK1 b - - 2 4");
    EXPECT_TRUE(board_test::SameAs(played));
    // Only the king-side castling of Black is refused: no rook stood on h8.
    EXPECT_EQ(out, "\ntellics say Thanks for playing me!\nError (unknown command): e8g8\n");
}

}  // namespace
