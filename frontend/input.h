// Words, lines and numbers from standard input and from text already read, with the buffer
// capacities of the console. Every front end reads through these.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <string>

inline constexpr std::size_t INPUT_SIZE = 256;  // 255 characters and the terminator

// Where the console and the protocol driver read from: standard input unless a harness that
// drives the engine in-process sets another stream. Setting it also drops a pending word.
void SetInputStream(std::FILE* stream);

// The next white-space-delimited word of any stream, cut to `capacity` - 1 characters and
// zero-filled to the end of the buffer. False at the end of the stream.
bool ReadWordFrom(std::FILE* stream, char* out, std::size_t capacity);

// The next white-space-delimited word of any stream, however long. False at the end of the
// stream.
bool ReadWordFrom(std::FILE* stream, std::string& out);

// The next white-space-delimited word; a longer word keeps its first 255 characters and loses
// the rest. False at the end of the input.
bool ReadWord(char* out);
// An integer the way "%i" reads one (0x hex, 0 octal). A word that does not start with a number
// is left to be read as the next word, as is whatever follows the number inside the word.
// False when there is no number; `value` is then unchanged.
bool ReadInt(int& value);
// One line with its line end, at most 255 characters (a longer line arrives in pieces).
bool ReadLine(char* out);
// One whole line without its line end, however long (a UCI move list can run to thousands of
// characters). False at the end of the input with nothing read.
bool ReadFullLine(std::string& out);

// The characters that end a word: those of isspace in the "C" locale, so a word ends where a
// "%s" conversion would end it.
constexpr bool IsBlank(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The next word of `text` into `out`, cut to `capacity` - 1 characters and terminated; empty
// when only blanks are left. Returns where the word ended.
const char* ReadWordIn(const char* text, char* out, std::size_t capacity);
// Where the first word of `text` ends (after any blanks before it).
const char* SkipWord(const char* text);

// A count that the clock and limit arithmetic can hold: within plus or minus two thousand million.
constexpr int ClampInt(long long value) { return int(std::clamp<long long>(value, -2000000000, 2000000000)); }

// Up to `wanted` decimal numbers after the command word of `line`, into `values`; reading stops
// at the first text that is no number. Returns how many were read.
int ReadNumbers(const char* line, long long* values, int wanted);
