// The builder's replay on a position of its own against the game's: the same games give the
// same polyglot keys and move codes at every ply, and the own book's compiler decodes each move
// as the same move, SAN it must refuse is refused, and a game
// longer than the history still replays to its end.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "book/pgn/pgn.h"
#include "book/pgn/pgn_lexer.h"
#include "book/polyglot/pgn_replay.h"
#include "book/polyglot/polyglot_key.h"
#include "frontend/fen.h"
#include "polyglot_test_util.h"

namespace book_test {
namespace {

class PgnReplay : public BookTest {};

TEST_F(PgnReplay, KeysAndCodesMatchTheEngineThroughEveryWorldChampionshipGame) {
    const std::string text = ReadFile(WCC_PGN);
    PgnLexer lexer(text);
    PgnGame game;
    int plies = 0;
    const auto own = std::make_unique<Position>();
    PolyglotKeyTrail trail;  // the builder's keys, kept move by move
    while (lexer.Next(game)) {
        NewGame(*own);
        NewGame(0);
        trail.Start(*own);
        for (std::string_view san : game.moves) {
            SCOPED_TRACE(std::string(FindPgnTag(game, "Round")) + " " + std::string(san));
            ASSERT_EQ(PolyglotKey(*own), PolyglotKey());
            ASSERT_EQ(trail.Key(*own), PolyglotKey());
            Move m;
            ASSERT_TRUE(PlayReplaySan(*own, san, m));
            trail.Played(*own, m);
            const std::uint32_t id = ParseMove(MoveToText(m));
            ASSERT_NE(id, 0u) << "the engine finds no such legal move";
            EXPECT_EQ(PolyglotMove(m), PolyglotMove(MoveFromId(id)));
            // The two readers of SAN (the compiler's on the game's board, the builder's on its own)
            // differ only on text a game score does not hold, such as an ambiguous move.
            char token[32] = {};
            san.copy(token, std::min(san.size(), sizeof token - 1));
            char decoded[8];
            DecodeSan(token, decoded);
            EXPECT_EQ(ParseMove(decoded), id) << "the compiler reads another move";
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
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "O-O-O+", "e8c8"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w Qkq - 0 1", "O-O", ""},     // no right
        {"r3k2r/8/8/8/8/5r2/8/R3K2R w KQkq - 0 1", "O-O", ""},  // through an attacked square
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "Kg1", ""},    // castling is not a king's step
        {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "Rd1", "a1d1"},
        {"4k3/8/8/8/8/8/4K3/R6R w - - 0 1", "Rd1", ""},  // ambiguous
        {"4k3/8/8/8/8/8/4K3/R6R w - - 0 1", "Rad1", "a1d1"},
        {"4k3/8/8/8/8/8/4K3/R6R w - - 0 1", "Rhd1+", "h1d1"},
        {"4k3/8/8/8/8/8/4K3/R6R w - - 0 1", "R1d1", ""},         // both on the first rank
        {"4k3/8/8/8/1b6/8/3N4/4K1N1 w - - 0 1", "Nf3", "g1f3"},  // the d2 knight is pinned
        {"4k3/8/8/8/8/8/3N1N2/4K3 w - - 0 1", "Nxe4", ""},       // two knights reach it
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "exd6", "e5d6"},   // en passant
        {"4k3/8/8/3pP3/8/8/8/4K3 w - - 0 1", "exd6", ""},        // not without the right
        {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "exd5", "e4d5"},
        {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "ed5", "e4d5"},
        {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "xd5", ""},  // a capture names its file
        {"4k3/8/8/8/4p3/8/8/4K3 w - - 0 1", "exe4", ""},
        {"1n2k3/P7/8/8/8/8/8/4K3 w - - 0 1", "axb8=N", "a7b8n"},
        {"1n2k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a8Q", "a7a8q"},
        {"1n2k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a8", ""},  // promotion missing
        {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", "e4", "e2e4"},
        {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", "e2e4", "e2e4"},
        {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", "e3=Q", ""},  // no promotion before the last rank
        {"4k3/8/8/8/8/4n3/4P3/4K3 w - - 0 1", "e4", ""},  // blocked
        {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", "Ke3", ""},   // not a king move
        {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", "Qe4", ""},   // no queen
        {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", "Kd9", ""},   // no such square
    };
    const auto own = std::make_unique<Position>();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fen) + " " + c.san);
        LoadFenText(c.fen);
        *own = game_position;
        EXPECT_EQ(PolyglotKey(*own), PolyglotKey());
        Move m;
        const bool played = PlayReplaySan(*own, c.san, m);
        EXPECT_EQ(played, c.move[0] != 0);
        if (played) {
            EXPECT_EQ(std::string(MoveToText(m)), c.move);
            ASSERT_EQ(MakeMove(m), 1);
        }
        // Played on the game's position too, or refused by both: the same key either way.
        EXPECT_EQ(PolyglotKey(*own), PolyglotKey());
        EXPECT_EQ(own->hash, hash);
    }
}

// Knights out and home again far beyond the moves the history holds: every move still decodes,
// and the key comes round to the start's every four plies.
TEST_F(PgnReplay, AGameLongerThanTheHistoryReplaysToItsEnd) {
    const char* shuffle[] = {"Nf3", "Nf6", "Ng1", "Ng8"};
    const auto own = std::make_unique<Position>();
    NewGame(*own);
    const std::uint64_t start = PolyglotKey(*own);
    const int plies = 3 * HIST_SIZE;
    for (int i = 0; i < plies; ++i) {
        SCOPED_TRACE("ply " + std::to_string(i + 1));
        if (i % 4 == 0) {
            ASSERT_EQ(PolyglotKey(*own), start);
        }
        Move m;
        ASSERT_TRUE(PlayReplaySan(*own, shuffle[i % 4], m));
    }
    EXPECT_EQ(PolyglotKey(*own), start);
}

}  // namespace
}  // namespace book_test
