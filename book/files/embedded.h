// The default book and settings built into the play binary, for an engine copied alone into a
// GUI's folder: without them it would start without its book and print "not found", which
// xboard takes for a failed start. Only the play binary carries them (its generated source
// installs them before main runs); every other program, the tests' engine included, has none
// and behaves as if they were not there.
#pragma once
#include <cstddef>
#include <cstdio>

struct EmbeddedFile {
    const char* name = nullptr;  // the file it is a copy of, without its folder
    const unsigned char* bytes = nullptr;
    std::size_t size = 0;
};

extern EmbeddedFile embedded_book;  // the default book, in the engine's own format
extern EmbeddedFile embedded_ini;   // the default settings file

void InstallEmbeddedDefaults(EmbeddedFile book, EmbeddedFile ini);
// A temporary stream holding the file's bytes, positioned at their start, so that the readers
// of real files read it as they read those; nullptr when there is none or no stream can be made.
std::FILE* OpenEmbeddedFile(const EmbeddedFile& file);
