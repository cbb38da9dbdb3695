// Words and lines from standard input, with the buffer capacities of the console.
#pragma once
#include <cstddef>
#include <cstdio>

inline constexpr std::size_t INPUT_SIZE = 256;  // 255 characters and the terminator

// Where the console and the protocol driver read from: standard input unless a harness that
// drives the engine in-process sets another stream. Setting it also drops a pending word.
void SetInputStream(std::FILE* stream);

// The next white-space-delimited word of any stream, cut to `capacity` - 1 characters and
// zero-filled to the end of the buffer. False at the end of the stream.
bool ReadWordFrom(std::FILE* stream, char* out, std::size_t capacity);

// The next white-space-delimited word; a longer word keeps its first 255 characters and loses
// the rest. False at the end of the input.
bool ReadWord(char* out);
// An integer the way "%i" reads one (0x hex, 0 octal). A word that does not start with a number
// is left to be read as the next word, as is whatever follows the number inside the word.
// False when there is no number; `value` is then unchanged.
bool ReadInt(int& value);
// One line with its line end, at most 255 characters (a longer line arrives in pieces).
bool ReadLine(char* out);
