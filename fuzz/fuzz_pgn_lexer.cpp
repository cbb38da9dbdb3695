// The real-PGN reader: the lexer, the reader that cuts a stream into runs of whole games, the cut
// before a text's last game and the replay that turns game scores into polyglot keys,
// each held against another: the runs lex to exactly the games of the whole text, the text cut
// before its last game keeps the games before it, and every move the replay plays is a
// legal engine move that reaches the same polyglot key.
//
// Bytes: the reader's block size, then the PGN text.
#include <string>
#include <string_view>
#include <vector>

#include "book/pgn/pgn_lexer.h"
#include "book/pgn/pgn_stream.h"
#include "book/polyglot/pgn_replay.h"
#include "book/polyglot/polyglot_key.h"
#include "fuzz/harness.h"

// A few dozen games, enough for runs of many blocks and for a game longer than the history.
KH_FUZZ_MAX_LEN(16384)

namespace {

constexpr int REPLAY_GAMES = 4;
constexpr int REPLAY_PLIES = 400;  // well inside the engine's history

struct Game {
    std::vector<std::string> tags;  // name and raw value, a '=' between them
    std::vector<std::string> moves;
    std::string result;
    std::size_t begin, end;
    bool set_up;

    bool operator==(const Game& o) const {
        return tags == o.tags && moves == o.moves && result == o.result && set_up == o.set_up;
    }
};

bool Inside(std::string_view part, std::string_view text) {
    return part.empty() || (part.data() >= text.data() && part.data() + part.size() <= text.data() + text.size());
}

std::vector<Game> LexAll(std::string_view text) {
    std::vector<Game> games;
    PgnLexer lexer(text);
    PgnGame g;
    std::size_t offset = 0;
    while (lexer.Next(g)) {
        if (lexer.Offset() > text.size() || lexer.Offset() < offset) fuzz::Fail("lexer offset");
        offset = lexer.Offset();
        if (g.begin > g.end || g.end > text.size()) fuzz::Fail("game bounds");
        if (!games.empty() && g.begin < games.back().end) fuzz::Fail("games overlap");
        Game out{{}, {}, std::string(g.result), g.begin, g.end, StartsFromSetUp(g) != 0};
        for (const PgnTag& t : g.tags) {
            if (!Inside(t.name, text) || !Inside(t.value, text)) fuzz::Fail("tag outside the text");
            if (UnescapePgnValue(t.value).size() > t.value.size()) fuzz::Fail("unescaping made a value longer");
            out.tags.push_back(std::string(t.name) + "=" + std::string(t.value));
        }
        for (std::string_view m : g.moves) {
            if (m.empty() || !Inside(m, text)) fuzz::Fail("move outside the text");
            out.moves.emplace_back(m);
        }
        games.push_back(std::move(out));
        if (games.size() > text.size() + 1) fuzz::Fail("more games than bytes");
    }
    return games;
}

std::vector<Game> LexInRuns(const std::string& text, std::size_t block) {
    std::string copy = text.empty() ? std::string(" ") : text;
    std::FILE* in = fmemopen(copy.data(), text.empty() ? 0 : copy.size(), "r");
    if (!in) in = fmemopen(copy.data(), 1, "r");
    std::vector<Game> games;
    PgnChunkReader reader(in, block);
    std::string chunk;
    while (reader.Next(chunk))
        for (Game& g : LexAll(chunk)) games.push_back(std::move(g));
    if (reader.Failed()) fuzz::Fail("a read from memory failed");
    std::fclose(in);
    return games;
}

// The game's move with the squares and promotion of the replay's, played; false when there is
// none.
bool PlayOnEngine(Move r) {
    ply = 0;
    GenMoves();
    const int promote = (r.bits & MOVE_PROMOTION) ? r.promote : EMPTY;
    for (int i = first_move[0]; i < first_move[1]; ++i) {
        const Move m = move_stack[i].move;
        if (m.from != r.from || m.to != r.to || ((m.bits & MOVE_PROMOTION) ? m.promote : EMPTY) != promote) continue;
        if (!MakeMove(m)) return false;
        ply = 0;
        return true;
    }
    return false;
}

// The replay on a position of its own and the game's position, move for move.
void Replay(const Game& g) {
    static Position own;
    NewGame(0);
    NewGame(own);
    if (PolyglotKey(own) != PolyglotKey()) fuzz::Fail("initial polyglot keys differ");
    for (std::size_t i = 0; i < g.moves.size() && i < REPLAY_PLIES; ++i) {
        Move r;
        if (!PlayReplaySan(own, g.moves[i], r)) break;
        if (!PlayOnEngine(r)) fuzz::Fail("the replay played a move the engine cannot");
        if (PolyglotKey(own) != PolyglotKey()) fuzz::Fail("replay key differs from the engine's polyglot key");
    }
    NewGame(0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    fuzz::StartUp();
    fuzz::Reset();
    const std::size_t block = 1 + data[0] % 64;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

    const std::vector<Game> whole = LexAll(text);
    if (LexInRuns(text, block) != whole) fuzz::Fail("runs of whole games lex differently from the whole text");

    const std::size_t cut = LastPgnGameStart(text);
    if (cut > text.size()) fuzz::Fail("cut beyond the text");
    const std::vector<Game> before = LexAll(std::string_view(text).substr(0, cut));
    std::size_t complete = 0;
    while (complete < whole.size() && whole[complete].begin < cut) ++complete;
    if (before.size() != complete) fuzz::Fail("the cut before the last game changed the number of games before it");
    for (std::size_t i = 0; i < complete; ++i)
        if (!(before[i] == whole[i])) fuzz::Fail("the cut before the last game changed a game before it");

    int replayed = 0;
    for (const Game& g : whole) {
        if (g.set_up || replayed == REPLAY_GAMES) continue;
        Replay(g);
        ++replayed;
    }
    fuzz::CheckPosition();
    return 0;
}
