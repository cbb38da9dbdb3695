/*
 * Stream readers take characters from In(), while the text readers work on a string already in
 * memory. A one-word buffer sits in front of the stream: ReadInt puts back what it could not use,
 * and the next ReadWord empties it. ReadLine and ReadFullLine go to the stream itself and do not
 * look at that buffer.
 */
#include "frontend/input.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

char pending[INPUT_SIZE];  // a word handed back by ReadInt
bool has_pending = false;
std::FILE* input_stream = nullptr;

std::FILE* In() { return input_stream ? input_stream : stdin; }

}  // namespace

void SetInputStream(std::FILE* stream) {
    input_stream = stream;
    has_pending = false;
}

bool ReadWordFrom(std::FILE* stream, char* out, std::size_t capacity) {
    int c;
    do c = std::getc(stream);
    while (c != EOF && IsBlank(c));
    if (c == EOF) return false;
    std::size_t n = 0;
    for (; c != EOF && !IsBlank(c); c = std::getc(stream))
        if (n + 1 < capacity) out[n++] = char(c);
    // The blank that ended the word goes back, so a line read that follows still finds its
    // newline.
    if (c != EOF) std::ungetc(c, stream);
    // n stops at capacity - 1, so at least one zero is written and the word is terminated;
    // capacity must be at least 1.
    std::memset(out + n, 0, capacity - n);
    return true;
}

bool ReadWordFrom(std::FILE* stream, std::string& out) {
    int c;
    do c = std::getc(stream);
    while (c != EOF && IsBlank(c));
    if (c == EOF) return false;
    out.clear();
    for (; c != EOF && !IsBlank(c); c = std::getc(stream)) out += char(c);
    if (c != EOF) std::ungetc(c, stream);
    return true;
}

bool ReadWord(char* out) {
    if (has_pending) {
        has_pending = false;
        std::memcpy(out, pending, INPUT_SIZE);
        return true;
    }
    return ReadWordFrom(In(), out, INPUT_SIZE);
}

bool ReadInt(int& value) {
    char word[INPUT_SIZE];
    if (!ReadWord(word)) return false;
    char* end = nullptr;
    errno = 0;
    const long long parsed = std::strtoll(word, &end, 0);
    // The word goes back whole, so calling ReadInt again fails on the same word until ReadWord
    // takes it.
    if (end == word) {
        std::memcpy(pending, word, INPUT_SIZE);
        has_pending = true;
        return false;
    }
    // strtoll saturates at the long long limits, and the clamp then brings the value into int
    // range.
    value = int(std::clamp<long long>(parsed, INT_MIN, INT_MAX));
    // For "12abc" the value is 12 and "abc" becomes the pending word.
    if (*end) {
        std::memset(pending, 0, INPUT_SIZE);
        std::memcpy(pending, end, std::strlen(end));
        has_pending = true;
    }
    return true;
}

bool ReadLine(char* out) {
    std::memset(out, 0, INPUT_SIZE);
    return std::fgets(out, int(INPUT_SIZE), In()) != nullptr;
}

const char* ReadWordIn(const char* text, char* out, std::size_t capacity) {
    const char* p = text;
    while (IsBlank(*p)) ++p;
    std::size_t n = 0;
    for (; *p && !IsBlank(*p); ++p)
        if (n + 1 < capacity) out[n++] = *p;
    out[n] = 0;
    return p;
}

const char* SkipWord(const char* text) {
    const char* p = text;
    while (IsBlank(*p)) ++p;
    while (*p && !IsBlank(*p)) ++p;
    return p;
}

// A failed conversion reads as absent, and so does everything after it.
int ReadNumbers(const char* line, long long* values, int wanted) {
    const char* p = SkipWord(line);
    int got = 0;
    for (; got < wanted; ++got) {
        char* end = nullptr;
        const long long v = std::strtoll(p, &end, 10);
        if (end == p) break;
        values[got] = v;
        p = end;
    }
    return got;
}

bool ReadFullLine(std::string& out) {
    out.clear();
    int c;
    while ((c = std::getc(In())) != EOF && c != '\n') out += char(c);
    if (!out.empty() && out.back() == '\r') out.pop_back();
    // A last line without a newline still counts as read; only the end of input with nothing
    // collected gives false.
    return c != EOF || !out.empty();
}
