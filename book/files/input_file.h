// Opening the files the engine reads (its ini, its book, FEN and PGN files) and reporting why
// one cannot be read.
#pragma once
#include <cstdio>
#include <string>

// Which failures to open say why on standard error: quiet (a second look at a file already
// reported), all but a missing file (the engine's own files, whose absence their own messages
// say), or all (a file the user named).
enum class Report { QUIET, UNUSUAL, ALL };

// Opens `path` for reading only when it is a regular file: a FIFO or a device would block or
// never end, and a folder opens but reads as nothing. A file that is not there is reported
// only with Report::ALL.
std::FILE* OpenInputFile(const char* path, const char* mode, Report report);
// Why `path` is not a regular file that can be opened ("it is a folder", "it is a FIFO", the
// system's reason when it is not there), or "" when it is one. Asked before opening: opening a
// FIFO blocks until a writer comes, and a device may never end.
std::string RegularFileProblem(const char* path);
// The same for a file read from start to end once, as the book builder reads its games: any
// stream will do (a FIFO, a process substitution's /dev/fd/N, a device), only not a folder.
std::FILE* OpenInputStream(const char* path);
// "Cannot <action> <name>: <reason>" on standard error; a program whose every line carries its
// name sets file_problem_program, and the line reads "<program>: cannot <action> ...".
void ReportFileProblem(const char* action, const char* name, const char* reason);
extern const char* file_problem_program;  // nullptr: the engine's own wording
// The length of the file in bytes, found by seeking to its end and back to its start, where a
// reader then begins; -1 when the stream cannot seek (a FIFO) or the way back fails.
long FileLength(std::FILE* f);
// True when reading `f` failed (not merely ended); the system's reason goes to standard error.
bool ReadFailed(std::FILE* f, const char* name);
