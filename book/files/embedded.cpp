/*
 * Keeps the descriptors of the built-in files and serves their bytes through a temporary file.
 */
#include "book/files/embedded.h"

EmbeddedFile embedded_book;
EmbeddedFile embedded_ini;

// Only the pointers are copied, so the bytes must outlive every later open.
void InstallEmbeddedDefaults(EmbeddedFile book, EmbeddedFile ini) {
    embedded_book = book;
    embedded_ini = ini;
}

std::FILE* OpenEmbeddedFile(const EmbeddedFile& file) {
    if (!file.bytes || file.size == 0) return nullptr;
    std::FILE* f = std::tmpfile();
    if (!f) return nullptr;
    // Writing leaves the position at the end; without the seek a reader would find nothing.
    if (std::fwrite(file.bytes, 1, file.size, f) != file.size || std::fseek(f, 0, SEEK_SET) != 0) {
        std::fclose(f);
        return nullptr;
    }
    return f;
}
