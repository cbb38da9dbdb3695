// The PGN lexer on its own: which tags, moves and results each construct of real files gives,
// and the stream reader's runs of whole games.
#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <random>
#include <string>

#include "book/pgn/pgn_lexer.h"
#include "book/pgn/pgn_stream.h"

namespace {

// Every game as "tags | moves | result" on its own line, tags as name=value.
std::string Lexed(std::string_view text) {
    PgnLexer lexer(text);
    PgnGame game;
    std::string out;
    while (lexer.Next(game)) {
        for (const PgnTag& tag : game.tags) out += std::string(tag.name) + "=" + std::string(tag.value) + " ";
        out += "|";
        for (const std::string_view move : game.moves) out += " " + std::string(move);
        out += " | " + std::string(game.result) + "\n";
    }
    return out;
}

struct LexCase {
    const char* name;
    const char* pgn;
    const char* games;
};

const LexCase lex_cases[] = {
    {"plain game", "[Event \"a\"]\n[Site \"b\"]\n\n1. e4 e5 2. Nf3 1-0\n", "Event=a Site=b | e4 e5 Nf3 | 1-0\n"},
    {"dots and spaces in tag values", "[Date \"1886.01.11\"]\n1.d4 d5 *", "Date=1886.01.11 | d4 d5 | *\n"},
    {"escaped quote and bracket in a value", "[Event \"say \\\"hi\\\" ]\"]\n1. e4 *\n",
     "Event=say \\\"hi\\\" ] | e4 | *\n"},
    {"tag without a value", "[E]\n1. c4 1/2-1/2\n", "E= | c4 | 1/2-1/2\n"},
    {"several tags on one line", "[A \"1\"] [B \"2\"]\n1. e4 *\n", "A=1 B=2 | e4 | *\n"},
    {"clock comments holding brackets",
     "[Event \"x\"]\n\n1. e4 { [%clk 0:09:56] } 1... e5 { [%clk 0:09:58] }\n2. Nf3 { [%eval 0.2] [%clk 0:09:50] } "
     "0-1\n",
     "Event=x | e4 e5 Nf3 | 0-1\n"},
    {"comment over several lines with a tag-like line", "[E]\n1. e4 {a long\n[Event \"not a tag\"]\nnote} e5 *\n",
     "E= | e4 e5 | *\n"},
    {"comment before the first tag", "{ file note [x] }\n[E]\n1. e4 *\n", "E= | e4 | *\n"},
    {"rest-of-line comments", "[E]\n1. e4 ; { not opened\ne5 ; [Event \"no\"]\n2. Nf3 *\n", "E= | e4 e5 Nf3 | *\n"},
    {"escape lines", "% tool output [x]\n[E]\n1. e4\n%  e5 is hidden\n e5 *\n", "E= | e4 e5 | *\n"},
    {"percent inside a line is no escape", "[E]\n1. e4 % e5 *\n", "E= | e4 e5 | *\n"},
    {"nested variations with results and comments",
     "[E]\n1. e4 (1. d4 d5 (1... Nf6 2. c4 {x)} 1-0) 2. c4) 1... e5 (1... c5 *) 2. Nf3 *\n", "E= | e4 e5 Nf3 | *\n"},
    {"NAGs and marks", "[E]\n1. e4! $1 e5?! $6 2. Nf3!! $18 Nc6?? 3. Bxh6+! $3 *\n", "E= | e4 e5 Nf3 Nc6 Bxh6+ | *\n"},
    {"black move numbers", "[E]\n1. e4 1... e5 2.Nf3 2...Nc6 3. ...Bb5 *\n", "E= | e4 e5 Nf3 Nc6 Bb5 | *\n"},
    {"move numbers without dots or glued", "[E]\n1 e4 e5 2 Nf3 10 ... Nc6 11e5 *\n", "E= | e4 e5 Nf3 Nc6 e5 | *\n"},
    {"castling with zeros and promotions", "[E]\n1. 0-0 0-0-0 2. e8=Q+ b1Q# *\n", "E= | 0-0 0-0-0 e8=Q+ b1Q# | *\n"},
    {"CRLF and tabs", "[E \"v\"]\r\n\r\n1.\te4\te5\r\n2. Nf3 *\r\n", "E=v | e4 e5 Nf3 | *\n"},
    {"byte-order mark", "\xEF\xBB\xBF[E \"v\"]\n1. e4 *\n", "E=v | e4 | *\n"},
    {"non-ASCII text", "[White \"N\xC4\x9Bmec\"]\n1. e4 {\xF0\x9F\x98\x80} e5 *\n", "White=N\xC4\x9Bmec | e4 e5 | *\n"},
    {"no blank line, empty result tag", "[Result \"\"]\n1. e4 e5 *\n[E]\n1. d4 *\n",
     "Result= | e4 e5 | *\nE= | d4 | *\n"},
    {"game without moves", "[E \"1\"]\n1-0\n\n[E \"2\"]\n1. e4 *\n", "E=1 | | 1-0\nE=2 | e4 | *\n"},
    {"tag line ends a game without a result", "[E \"1\"]\n1. e4 e5\n[E \"2\"]\n1. d4 *\n",
     "E=1 | e4 e5 | \nE=2 | d4 | *\n"},
    {"last game without a result or line end", "[E]\n1. e4 e5 2. Nf3", "E= | e4 e5 Nf3 | \n"},
    {"end inside a tag section", "[E]\n1. e4 *\n[Event \"b", "E= | e4 | *\nEvent=b | | \n"},
    {"end inside a comment", "[E]\n1. e4 {never closed e5 *\n", "E= | e4 | \n"},
    {"movetext without tags", "1. e4 e5 *\n1. d4 1-0\n", "| e4 e5 | *\n| d4 | 1-0\n"},
    {"text after a result belongs to no game", "[E]\n1. e4 * {after} $1 ) !\n\n[E]\n1. c4 *\n",
     "E= | e4 | *\nE= | c4 | *\n"},
    {"only comments", "{a} ; b\n% c\n", ""},
    {"empty", "", ""},
};

TEST(PgnLexer, ConstructsOfRealFilesGiveTagsMovesAndResults) {
    for (const LexCase& c : lex_cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Lexed(c.pgn), c.games);
    }
}

TEST(PgnLexer, GamesSpanTheirBytesAndTagsAreFound) {
    const std::string text =
        "{lead}\n[Event \"a\\\\b\"]\n[SetUp \"1\"]\n[FEN \"8/8/8/8/8/8/8/K1k5 w - - 0 1\"]\n1. Kb1 *\n"
        "[Event \"c\"]\n[SetUp \"0\"]\n1. e4 *";
    PgnLexer lexer(text);
    PgnGame game;
    ASSERT_TRUE(lexer.Next(game));
    EXPECT_EQ(text.substr(game.begin, 8), "[Event \"");
    EXPECT_EQ(text.substr(game.end - 5, 5), "Kb1 *");  // up to and with its result
    EXPECT_EQ(FindPgnTag(game, "Event"), "a\\\\b");
    EXPECT_EQ(UnescapePgnValue(FindPgnTag(game, "Event")), "a\\b");
    EXPECT_EQ(FindPgnTag(game, "FEN"), "8/8/8/8/8/8/8/K1k5 w - - 0 1");
    EXPECT_EQ(FindPgnTag(game, "event"), "");
    EXPECT_EQ(StartsFromSetUp(game), 1);
    ASSERT_TRUE(lexer.Next(game));
    EXPECT_EQ(StartsFromSetUp(game), 0);
    EXPECT_EQ(game.end, text.size());
    EXPECT_FALSE(lexer.Next(game));
    EXPECT_EQ(lexer.Offset(), text.size());
}

// Every game of the text as the stream reader hands it out in blocks of `block` bytes.
std::string LexedInRuns(const std::string& text, std::size_t block) {
    std::FILE* in = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), in);
    std::rewind(in);
    PgnChunkReader reader(in, block);
    std::string chunk, out;
    while (reader.Next(chunk)) out += Lexed(chunk);
    EXPECT_FALSE(reader.Failed());
    std::fclose(in);
    return out;
}

TEST(PgnLexer, StreamRunsGiveTheGamesOfTheWholeText) {
    std::string all = "\xEF\xBB\xBF{lead [x]}\n";
    for (const LexCase& c : lex_cases) all += std::string(c.pgn) + "\n";
    // A byte-order mark right before the first tag section, which a cut there must not split.
    const std::string texts[] = {all, "\xEF\xBB\xBF[A]\n[B]\n1. e4 *\n[C]\n1. d4 *\n"};
    for (const std::string& text : texts) {
        const std::string whole = Lexed(text);
        for (const std::size_t block : {1, 2, 7, 64, 1000, 1 << 20}) {
            SCOPED_TRACE("block " + std::to_string(block));
            EXPECT_EQ(LexedInRuns(text, block), whole);
        }
    }
    EXPECT_EQ(LexedInRuns("", 16), "");
}

// Texts strung together from the pieces PGN is made of, in every order a fixed seed gives.
TEST(PgnLexer, StreamRunsAgreeOnArbitraryPieces) {
    const char* const pieces[] = {"[",
                                  "]",
                                  "{",
                                  "}",
                                  "(",
                                  ")",
                                  "\n",
                                  " ",
                                  "\"",
                                  "\\",
                                  ";",
                                  "%",
                                  "$1",
                                  "*",
                                  "1-0",
                                  "1/2-1/2",
                                  "1.",
                                  "1...",
                                  "e4",
                                  "O-O",
                                  "0-0",
                                  "[Event \"x\"]\n",
                                  "\r\n",
                                  "!?",
                                  "\t",
                                  "[E]",
                                  "{ [%clk 0:01] }",
                                  "12",
                                  "\xEF\xBB\xBF",
                                  "=Q",
                                  "+"};
    std::mt19937 random(1);
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        for (int n = static_cast<int>(random() % 30); n > 0; --n) text += pieces[random() % std::size(pieces)];
        const std::string whole = Lexed(text);
        for (const std::size_t block : {1, 5}) {
            const std::string runs = LexedInRuns(text, block);
            ASSERT_EQ(runs, whole) << "block " << block << " text:\n" << text;
        }
    }
}

}  // namespace
