// The builder's own replay board against the engine's: the same games give the same polyglot
// keys and move codes at every ply, and SAN it must refuse is refused.
#include <string>
#include <vector>

#include "book/pgn/pgn_lexer.h"
#include "book/polyglot/pgn_replay.h"
#include "book/polyglot/polyglot_key.h"
#include "frontend/fen.h"
#include "polyglot_test_util.h"

namespace book_test {
namespace {

class PgnReplay : public BookTest {};

std::string Coordinates(const ReplayMove& m) {
    std::string text = {char('a' + File(m.from)), char('1' + Rank(m.from)), char('a' + File(m.to)),
                        char('1' + Rank(m.to))};
    if (m.promote) text += "nbrq"[m.promote - KNIGHT];
    return text;
}

TEST_F(PgnReplay, KeysAndCodesMatchTheEngineThroughEveryWorldChampionshipGame) {
    const std::string text = ReadFile(WCC_PGN);
    PgnLexer lexer(text);
    PgnGame game;
    int plies = 0;
    while (lexer.Next(game)) {
        ReplayBoard b;
        StartReplay(b);
        NewGame(0);
        for (std::string_view san : game.moves) {
            SCOPED_TRACE(std::string(FindPgnTag(game, "Round")) + " " + std::string(san));
            ASSERT_EQ(ReplayKey(b), PolyglotKey());
            ReplayMove m;
            ASSERT_TRUE(DecodeReplaySan(b, san, m));
            const std::uint32_t id = ParseMove(Coordinates(m).c_str());
            ASSERT_NE(id, 0u) << "the engine finds no such legal move";
            EXPECT_EQ(ReplayMoveCode(m), PolyglotMove(MoveFromId(id)));
            PlayReplayMove(b, m);
            Play(MoveToText(id));
            ++plies;
        }
    }
    EXPECT_GT(plies, 50000);
}

// From one position: what must decode, to which move, and what must not.
TEST_F(PgnReplay, SanDecoding) {
    struct Case {
        const char* fen;
        const char* san;
        const char* move;  // "" when the text must be refused
    };
    constexpr Case cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "O-O", "e1g1"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "0-0-0", "e1c1"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w Qkq - 0 1", "O-O", ""},     // no right
        {"r3k2r/8/8/8/8/5r2/8/R3K2R w KQkq - 0 1", "O-O", ""},  // through an attacked square
        {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "Rd1", "a1d1"},
        {"4k3/8/8/8/8/8/4K3/R6R w - - 0 1", "Rd1", ""},  // ambiguous
        {"4k3/8/8/8/8/8/4K3/R6R w - - 0 1", "Rad1", "a1d1"},
        {"4k3/8/8/8/8/8/4K3/R6R w - - 0 1", "Rhd1+", "h1d1"},
        {"4k3/8/8/8/1b6/8/3N4/4K1N1 w - - 0 1", "Nf3", "g1f3"},  // the d2 knight is pinned
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "exd6", "e5d6"},   // en passant
        {"4k3/8/8/3pP3/8/8/8/4K3 w - - 0 1", "exd6", ""},        // not without the right
        {"1n2k3/P7/8/8/8/8/8/4K3 w - - 0 1", "axb8=N", "a7b8n"},
        {"1n2k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a8Q", "a7a8q"},
        {"1n2k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a8", ""},  // promotion missing
        {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", "e4", "e2e4"},
        {"4k3/8/8/8/8/4n3/4P3/4K3 w - - 0 1", "e4", ""},  // blocked
        {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", "Ke3", ""},   // not a king move
        {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", "Qe4", ""},   // no queen
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fen) + " " + c.san);
        LoadFenText(c.fen);
        std::array<std::uint8_t, 64> squares{};
        for (int sq = 0; sq < 64; ++sq)
            if (board[sq].piece != EMPTY)
                squares[sq] = std::uint8_t(board[sq].piece + (board[sq].color == BLACK ? BLACK_PIECE : 0));
        ReplayBoard b;
        SetupReplay(b, squares, side, castle, ep);
        EXPECT_EQ(ReplayKey(b), PolyglotKey());
        ReplayMove m;
        const bool decoded = DecodeReplaySan(b, c.san, m);
        EXPECT_EQ(decoded, c.move[0] != 0);
        if (decoded) {
            EXPECT_EQ(Coordinates(m), c.move);
        }
    }
}

}  // namespace
}  // namespace book_test
