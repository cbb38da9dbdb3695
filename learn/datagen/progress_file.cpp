#include "learn/datagen/progress_file.h"

#include <cstdio>
#include <filesystem>

std::string ProgressPath(const std::string& out) { return out + ".progress"; }

bool ReadProgress(const std::string& out, GeneratorProgress& p) {
    p = GeneratorProgress{};
    std::FILE* f = std::fopen(ProgressPath(out).c_str(), "r");
    if (!f) return !std::filesystem::exists(ProgressPath(out));
    const bool ok = std::fscanf(f, "games %lld bytes %lld", &p.games, &p.bytes) == 2 && p.games >= 0 && p.bytes >= 0;
    std::fclose(f);
    return ok;
}

bool WriteProgress(const std::string& out, const GeneratorProgress& p) {
    const std::string fresh = ProgressPath(out) + ".new";
    std::FILE* f = std::fopen(fresh.c_str(), "w");
    if (!f) return false;
    const bool written = std::fprintf(f, "games %lld\nbytes %lld\n", p.games, p.bytes) > 0;
    if (std::fclose(f) != 0 || !written) return false;
    std::error_code error;
    std::filesystem::rename(fresh, ProgressPath(out), error);
    return !error;
}
