// Splitting PGN text into games: tags and main-line moves, everything else read past.
//
// The lexer knows the PGN export and import formats as real files use them: tag pairs,
// `{...}` comments over several lines (holding `[` or `;`), `;` comments to the end of the
// line, `%` escape lines, nested `(...)` variations, `$n` NAGs, `!`/`?` marks, move numbers
// with one dot, three dots or none, game termination markers, CR-LF line ends and UTF-8
// byte-order marks (at the start or at any line start, as files joined by cat have them). A
// tag is only read where a line starts (or right after another tag on the same line), never
// inside a comment; a tag line after a game's moves starts the next game.
//
// It holds no global state and never touches the board: each thread may lex its own buffer.
// Move tokens and tags are views into the buffer, and the vectors of a PgnGame are reused from
// one game to the next, so lexing a game allocates nothing once they have grown.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// A tag pair. The value is the raw text between the quotes, its `\"` and `\\` escapes still in it
// (see UnescapePgnValue); a tag without a quoted value, such as `[Event]`, has an empty value.
struct PgnTag {
    std::string_view name;
    std::string_view value;
};

// One game. Every view points into the lexed buffer and lives as long as it does.
struct PgnGame {
    std::vector<PgnTag> tags;             // in the order of the file
    std::vector<std::string_view> moves;  // main-line SAN, '!'/'?' marks cut, '+'/'#' kept
    std::string_view result;              // "1-0", "0-1", "1/2-1/2", "*"; empty when the text ended first
    std::size_t begin = 0;                // the game's bytes in the buffer: its first tag (or
    std::size_t end = 0;                  // movetext) up to its result or the next game
};

// The value of the first tag of that name (case-sensitive, as PGN's tag names are); empty when
// the game has no such tag.
std::string_view FindPgnTag(const PgnGame& game, std::string_view name);
// 1 when the game's moves start from a position of its own: a SetUp tag of "1" or a FEN tag.
int StartsFromSetUp(const PgnGame& game);
// A tag value with its escapes resolved.
std::string UnescapePgnValue(std::string_view value);

// The offset where the text's last game begins (0 when it holds at most one): the games before
// it are complete whatever follows the text, so the text can be cut there. Reads no tags or
// moves, and so is quicker than lexing.
std::size_t LastPgnGameStart(std::string_view text);

// Hands out the games of one buffer in order. The buffer must outlive the games.
class PgnLexer {
public:
    PgnLexer(const char* data, std::size_t size);
    explicit PgnLexer(std::string_view text) : PgnLexer(text.data(), text.size()) {}

    // The next game, or false when only blanks, comments and escape lines are left. A game ends
    // at its termination marker, at the tag line of the next game or at the end of the buffer;
    // what stands between a marker and the next game (comments, stray text) belongs to neither.
    bool Next(PgnGame& game);
    // Bytes consumed so far.
    std::size_t Offset() const { return at_; }

private:
    void ReadTag(PgnGame& game);
    std::string_view ReadSymbol();

    const char* data_;
    std::size_t size_;
    std::size_t at_;
    bool line_start_ = true;  // nothing but blanks since the last line end
    bool after_tag_ = false;  // nothing but blanks since a tag's ']' on this line
};
