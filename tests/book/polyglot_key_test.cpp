// Polyglot keys and move codes: the format document's test keys, reached by FEN and by play.
#include <cstdint>
#include <string>

#include "book/polyglot/polyglot_key.h"
#include "book_test_util.h"
#include "frontend/fen.h"

namespace book_test {
namespace {

struct KeyCase {
    const char* moves;  // from the initial position
    const char* fen;
    std::uint64_t key;
};

// The nine positions of the format document, with the keys it gives.
constexpr KeyCase key_cases[] = {
    {"", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 0x463b96181691fc9cULL},
    {"e2e4", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", 0x823c9b50fd114196ULL},
    {"e2e4 d7d5", "rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 2", 0x0756b94461c50fb0ULL},
    {"e2e4 d7d5 e4e5", "rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR b KQkq - 0 2", 0x662fafb965db29d4ULL},
    {"e2e4 d7d5 e4e5 f7f5", "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3", 0x22a48b5a8e47ff78ULL},
    {"e2e4 d7d5 e4e5 f7f5 e1e2", "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPPKPPP/RNBQ1BNR b kq - 0 3", 0x652a607ca3f242c1ULL},
    {"e2e4 d7d5 e4e5 f7f5 e1e2 e8f7", "rnbq1bnr/ppp1pkpp/8/3pPp2/8/8/PPPPKPPP/RNBQ1BNR w - - 0 4",
     0x00fdd303c946bdd9ULL},
    {"a2a4 b7b5 h2h4 b5b4 c2c4", "rnbqkbnr/p1pppppp/8/8/PpP4P/8/1P1PPPP1/RNBQKBNR b KQkq c3 0 3",
     0x3c8123ea7b067637ULL},
    {"a2a4 b7b5 h2h4 b5b4 c2c4 b4c3 a1a3", "rnbqkbnr/p1pppppp/8/8/P6P/R1p5/1P1PPPP1/1NBQKBNR b Kkq - 0 4",
     0x5c3f9b829b279560ULL},
};

class PolyglotKeyTest : public BookTest {};

TEST_F(PolyglotKeyTest, DocumentKeysFromFen) {
    for (const KeyCase& c : key_cases) {
        SCOPED_TRACE(c.fen);
        LoadFenText(c.fen);
        EXPECT_EQ(PolyglotKey(), c.key);
    }
}

// Played moves leave the en-passant square set after every double step, even where no pawn can
// take; the key must still leave the file out then.
TEST_F(PolyglotKeyTest, DocumentKeysFromPlayedMoves) {
    for (const KeyCase& c : key_cases) {
        SCOPED_TRACE(c.moves);
        NewGame(0);
        Play(c.moves);
        EXPECT_EQ(PolyglotKey(), c.key);
    }
}

struct MoveCase {
    const char* fen;
    const char* move;
    std::uint16_t code;
};

TEST_F(PolyglotKeyTest, MoveCodes) {
    constexpr MoveCase cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e2e4", 12 << 6 | 28},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", 4 << 6 | 7},  // king takes rook h1
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1c1", 4 << 6 | 0},  // king takes rook a1
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8g8", 60 << 6 | 63},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8c8", 60 << 6 | 56},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1f1", 4 << 6 | 5},  // a plain king move
        {"1n2k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8q", 4 << 12 | 48 << 6 | 56},
        {"1n2k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7b8n", 1 << 12 | 48 << 6 | 57},
        {"1n2k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8b", 2 << 12 | 48 << 6 | 56},
        {"1n2k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8r", 3 << 12 | 48 << 6 | 56},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(std::string(c.fen) + " " + c.move);
        LoadFenText(c.fen);
        const std::uint32_t id = ParseMove(c.move);
        ASSERT_NE(id, 0u);
        EXPECT_EQ(PolyglotMove(MoveFromId(id)), c.code);
    }
}

}  // namespace
}  // namespace book_test
