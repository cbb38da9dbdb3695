#include "book/pgn/pgn_lexer.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// What a byte can be outside comments and tags, one lookup per byte.
enum CharClass : unsigned char { OTHER, BLANK, LINE_END, DIGIT, LETTER, SYMBOL_TAIL };

constexpr std::array<unsigned char, 256> MakeClasses() {
    std::array<unsigned char, 256> t{};
    for (const char c : {' ', '\t', '\r', '\f', '\v'}) t[static_cast<unsigned char>(c)] = BLANK;
    t['\n'] = LINE_END;
    for (int c = '0'; c <= '9'; ++c) t[c] = DIGIT;
    for (int c = 'a'; c <= 'z'; ++c) t[c] = t[c - 'a' + 'A'] = LETTER;
    // '/' is not a symbol character in PGN, but the draw marker 1/2-1/2 is read as one word.
    for (const char c : {'_', '+', '#', '=', ':', '-', '/'}) t[static_cast<unsigned char>(c)] = SYMBOL_TAIL;
    return t;
}
constexpr std::array<unsigned char, 256> char_class = MakeClasses();
static_assert(char_class['e'] == LETTER && char_class['4'] == DIGIT && char_class['\n'] == LINE_END);

unsigned char ClassOf(char c) { return char_class[static_cast<unsigned char>(c)]; }

// The bytes that end a run of movetext for LastPgnGameStart: a line end and a comment's start.
constexpr std::array<bool, 256> MakeMovesRunEnds() {
    std::array<bool, 256> t{};
    for (const char c : {'\n', '{', ';'}) t[static_cast<unsigned char>(c)] = true;
    return t;
}
constexpr std::array<bool, 256> ends_moves_run = MakeMovesRunEnds();
bool IsDigit(char c) { return ClassOf(c) == DIGIT; }
bool InSymbol(char c) { return ClassOf(c) >= DIGIT; }

bool IsResult(std::string_view word) { return word == "1-0" || word == "0-1" || word == "1/2-1/2"; }

// A move number alone ("12") says nothing; one glued to its move ("12e4") is cut off. Castling
// written with zeros ("0-0") is a move.
std::string_view WithoutMoveNumber(std::string_view word) {
    std::size_t digits = 0;
    while (digits < word.size() && IsDigit(word[digits])) ++digits;
    if (digits == word.size()) return {};
    return digits > 0 && ClassOf(word[digits]) == LETTER ? word.substr(digits) : word;
}

// The position of `c` at or after `at`, or `size` when it is not there.
std::size_t Find(const char* data, std::size_t size, std::size_t at, char c) {
    const void* hit = at < size ? std::memchr(data + at, c, size - at) : nullptr;
    return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - data) : size;
}

std::size_t SkipSpaces(const char* data, std::size_t size, std::size_t at) {
    while (at < size && (data[at] == ' ' || data[at] == '\t')) ++at;
    return at;
}

// The parts of a tag pair from its '[' on. A tag cut short by a line end ends there, so one
// broken tag cannot swallow the moves after it.
struct TagParts {
    std::string_view name, value;
    std::size_t end;  // just past the ']', or where the line or the text ends
    bool closed;      // the ']' was there
};

TagParts ReadTagParts(const char* data, std::size_t size, std::size_t at) {
    TagParts tag{};
    at = SkipSpaces(data, size, at + 1);
    const std::size_t name = at;
    while (at < size && InSymbol(data[at])) ++at;
    tag.name = {data + name, at - name};
    at = SkipSpaces(data, size, at);
    if (at < size && data[at] == '"') {
        const std::size_t from = ++at;
        while (at < size && data[at] != '"' && data[at] != '\n')
            at += data[at] == '\\' && at + 1 < size && data[at + 1] != '\n' ? 2 : 1;
        tag.value = {data + from, at - from};
        if (at < size && data[at] == '"') ++at;
    }
    while (at < size && data[at] != ']' && data[at] != '\n') ++at;
    tag.closed = at < size && data[at] == ']';
    tag.end = tag.closed ? at + 1 : at;
    return tag;
}

// The length of a UTF-8 byte-order mark at the start of the text, 0 when there is none.
std::size_t ByteOrderMark(const char* data, std::size_t size) {
    return size >= 3 && static_cast<unsigned char>(data[0]) == 0xEF && static_cast<unsigned char>(data[1]) == 0xBB &&
                   static_cast<unsigned char>(data[2]) == 0xBF
               ? 3
               : 0;
}

}  // namespace

std::string_view FindPgnTag(const PgnGame& game, std::string_view name) {
    for (const PgnTag& tag : game.tags)
        if (tag.name == name) return tag.value;
    return {};
}

int StartsFromSetUp(const PgnGame& game) {
    for (const PgnTag& tag : game.tags)
        if ((tag.name == "SetUp" && tag.value == "1") || tag.name == "FEN") return 1;
    return 0;
}

std::string UnescapePgnValue(std::string_view value) {
    std::string text;
    text.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) ++i;
        text += value[i];
    }
    return text;
}

PgnLexer::PgnLexer(const char* data, std::size_t size) : data_(data), size_(size), at_(ByteOrderMark(data, size)) {}

std::string_view PgnLexer::ReadSymbol() {
    const std::size_t from = at_;
    while (at_ < size_ && InSymbol(data_[at_])) ++at_;
    return {data_ + from, at_ - from};
}

void PgnLexer::ReadTag(PgnGame& game) {
    const TagParts tag = ReadTagParts(data_, size_, at_);
    at_ = tag.end;
    after_tag_ = tag.closed;
    if (!tag.name.empty()) game.tags.push_back(PgnTag{tag.name, tag.value});
}

bool PgnLexer::Next(PgnGame& game) {
    game.tags.clear();
    game.moves.clear();
    game.result = {};
    bool started = false;   // the game has a tag or a move
    bool movetext = false;  // past its tags: a tag line now starts the next game
    int depth = 0;          // variation nesting
    while (at_ < size_) {
        const char c = data_[at_];
        const unsigned char kind = ClassOf(c);
        if (kind == LINE_END) {
            line_start_ = true;
            after_tag_ = false;
            ++at_;
            continue;
        }
        // Files joined by cat keep each one's byte-order mark: one at a line start is nothing.
        if (line_start_ && ByteOrderMark(data_ + at_, size_ - at_)) {
            at_ += 3;
            continue;
        }
        if (kind == BLANK) {
            ++at_;
            continue;
        }
        const bool line_start = line_start_;
        const bool tag_place = line_start_ || after_tag_;
        line_start_ = after_tag_ = false;

        if ((c == '%' && line_start) || c == ';') {  // escape line, rest-of-line comment
            at_ = Find(data_, size_, at_, '\n');
            continue;
        }
        if (c == '{') {  // comments do not nest, and a '[' or ';' in them is text
            at_ = std::min(Find(data_, size_, at_, '}') + 1, size_);
            continue;
        }
        if (c == '[' && tag_place) {
            if (movetext) {
                line_start_ = true;  // the next call reads this tag where it stands
                game.end = at_;
                return true;
            }
            if (!started) game.begin = at_;
            started = true;
            ReadTag(game);
            continue;
        }
        if (kind == DIGIT || kind == LETTER) {
            const std::size_t from = at_;
            const std::string_view word = ReadSymbol();
            if (depth > 0) continue;
            if (!started) game.begin = from;
            started = movetext = true;
            if (IsResult(word)) {
                game.result = word;
                game.end = at_;
                return true;
            }
            const std::string_view move = WithoutMoveNumber(word);
            if (!move.empty()) game.moves.push_back(move);
            continue;
        }
        ++at_;
        if (c == '$') {  // a NAG's digits are no move number, even between games
            while (at_ < size_ && IsDigit(data_[at_])) ++at_;
            movetext = started;
            continue;
        }
        if (!started) continue;  // stray marks between games
        if (c == '(') {
            ++depth;
            movetext = true;
        } else if (c == ')') {
            if (depth > 0) --depth;
        } else if (c == '*' && depth == 0) {
            game.result = {data_ + at_ - 1, 1};
            game.end = at_;
            return true;
        }
        // Anything else ('.', '!', '?', stray bytes) separates words and means nothing.
    }
    game.end = size_;
    return started;
}

// The same walk as PgnLexer::Next without reading tags and moves: a '[' where a tag may stand,
// after anything but a tag, is where a game begins.
std::size_t LastPgnGameStart(std::string_view text) {
    const char* data = text.data();
    const std::size_t size = text.size();
    std::size_t at = ByteOrderMark(data, size), last = 0;
    bool line_start = true, after_tag = false;
    bool in_tags = false;  // a tag section is being read: its next tag belongs to the same game
    while (at < size) {
        // Inside a line of moves no byte but a comment's start or the line's end changes the
        // walk's state: the rest of the line goes by without a look at each byte's meaning.
        // The builder's reader walks every byte of the input here, alone, before any thread
        // can replay a game.
        if (!in_tags && !line_start && !after_tag)
            while (at < size && !ends_moves_run[static_cast<unsigned char>(data[at])]) ++at;
        if (at == size) break;
        const char c = data[at];
        const unsigned char kind = ClassOf(c);
        if (kind == LINE_END) {
            line_start = true;
            after_tag = false;
            ++at;
            continue;
        }
        if (line_start && ByteOrderMark(data + at, size - at)) {
            at += 3;
            continue;
        }
        if (kind == BLANK) {
            ++at;
            continue;
        }
        const bool first_on_line = line_start;
        const bool tag_place = line_start || after_tag;
        line_start = after_tag = false;
        if ((c == '%' && first_on_line) || c == ';') {
            at = Find(data, size, at, '\n');
        } else if (c == '{') {
            at = std::min(Find(data, size, at, '}') + 1, size);
        } else if (c == '[' && tag_place) {
            if (!in_tags) last = at;
            in_tags = true;
            const TagParts tag = ReadTagParts(data, size, at);
            at = tag.end;
            after_tag = tag.closed;
        } else if (kind == DIGIT || kind == LETTER) {
            while (at < size && InSymbol(data[at])) ++at;
            in_tags = false;
        } else {
            ++at;
            if (c == '$') {
                while (at < size && IsDigit(data[at])) ++at;
                in_tags = false;
            } else if (c == '(' || c == '*') {
                in_tags = false;
            }
        }
    }
    return last;
}
