#include "book/pgn_lexer.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Moves, move numbers and termination markers all start like this.
bool StartsSymbol(char c) { return IsLetter(c) || IsDigit(c); }
// '/' is not a symbol character in PGN, but the draw marker 1/2-1/2 is read as one word.
bool InSymbol(char c) {
    return StartsSymbol(c) || c == '_' || c == '+' || c == '#' || c == '=' || c == ':' || c == '-' || c == '/';
}

bool IsResult(std::string_view word) { return word == "1-0" || word == "0-1" || word == "1/2-1/2"; }

// A move number alone ("12") says nothing; one glued to its move ("12e4") is cut off. Castling
// written with zeros ("0-0") is a move.
std::string_view WithoutMoveNumber(std::string_view word) {
    std::size_t digits = 0;
    while (digits < word.size() && IsDigit(word[digits])) ++digits;
    if (digits == word.size()) return {};
    return digits > 0 && IsLetter(word[digits]) ? word.substr(digits) : word;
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

PgnLexer::PgnLexer(const char* data, std::size_t size) : data_(data), size_(size) {
    if (size_ >= 3 && static_cast<unsigned char>(data_[0]) == 0xEF && static_cast<unsigned char>(data_[1]) == 0xBB &&
        static_cast<unsigned char>(data_[2]) == 0xBF)
        at_ = 3;
}

std::string_view PgnLexer::ReadSymbol() {
    const std::size_t from = at_;
    while (at_ < size_ && InSymbol(data_[at_])) ++at_;
    return {data_ + from, at_ - from};
}

// A tag pair from its '[' to its ']'. A tag cut short by a line end ends there, so one broken
// tag cannot swallow the moves after it.
void PgnLexer::ReadTag(PgnGame& game) {
    ++at_;
    while (at_ < size_ && (data_[at_] == ' ' || data_[at_] == '\t')) ++at_;
    PgnTag tag;
    tag.name = ReadSymbol();
    while (at_ < size_ && (data_[at_] == ' ' || data_[at_] == '\t')) ++at_;
    if (at_ < size_ && data_[at_] == '"') {
        const std::size_t from = ++at_;
        while (at_ < size_ && data_[at_] != '"' && data_[at_] != '\n') at_ += data_[at_] == '\\' && at_ + 1 < size_ ? 2 : 1;
        tag.value = {data_ + from, at_ - from};
        if (at_ < size_ && data_[at_] == '"') ++at_;
    }
    while (at_ < size_ && data_[at_] != ']' && data_[at_] != '\n') ++at_;
    if (at_ < size_ && data_[at_] == ']') {
        ++at_;
        after_tag_ = true;
    }
    if (!tag.name.empty()) game.tags.push_back(tag);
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
        if (c == '\n') {
            line_start_ = true;
            after_tag_ = false;
            ++at_;
            continue;
        }
        if (IsBlank(c)) {
            ++at_;
            continue;
        }
        const bool line_start = line_start_;
        const bool tag_place = line_start_ || after_tag_;
        line_start_ = after_tag_ = false;

        if ((c == '%' && line_start) || c == ';') {  // escape line, rest-of-line comment
            while (at_ < size_ && data_[at_] != '\n') ++at_;
            continue;
        }
        if (c == '{') {  // comments do not nest, and a '[' or ';' in them is text
            while (at_ < size_ && data_[at_] != '}') ++at_;
            if (at_ < size_) ++at_;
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
        if (StartsSymbol(c)) {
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
