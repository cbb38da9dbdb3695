#include "learn/datagen/progress_file.h"

#include <cinttypes>
#include <cstdio>
#include <filesystem>

namespace {

constexpr const char* PROGRESS_FORMAT =
    "games %lld\nbytes %lld\nseed %" PRIu64 "\nfirst-game %lld\nnodes %lld\nrandom-plies %d\n";

}  // namespace

std::string ProgressPath(const std::string& out) { return out + ".progress"; }

std::string DescribeSettings(const ProgressSettings& s) {
    char text[160];
    std::snprintf(text, sizeof text, "--seed %" PRIu64 " --first-game %lld --nodes %lld --random-plies %d", s.seed,
                  s.first_game, s.nodes, s.random_plies);
    return text;
}

bool ReadProgress(const std::string& out, GeneratorProgress& p) {
    p = GeneratorProgress{};
    std::FILE* f = std::fopen(ProgressPath(out).c_str(), "r");
    if (!f) return !std::filesystem::exists(ProgressPath(out));
    ProgressSettings& s = p.settings;
    const bool ok =
        std::fscanf(f, PROGRESS_FORMAT, &p.games, &p.bytes, &s.seed, &s.first_game, &s.nodes, &s.random_plies) == 6 &&
        p.games >= 0 && p.bytes >= 0;
    std::fclose(f);
    return ok;
}

bool WriteProgress(const std::string& out, const GeneratorProgress& p) {
    const std::string fresh = ProgressPath(out) + ".new";
    std::FILE* f = std::fopen(fresh.c_str(), "w");
    if (!f) return false;
    const ProgressSettings& s = p.settings;
    const bool written =
        std::fprintf(f, PROGRESS_FORMAT, p.games, p.bytes, s.seed, s.first_game, s.nodes, s.random_plies) > 0;
    std::error_code error;
    if (std::fclose(f) != 0 || !written) {
        std::filesystem::remove(fresh, error);
        return false;
    }
    std::filesystem::rename(fresh, ProgressPath(out), error);
    if (error) std::filesystem::remove(fresh, error);
    return !error;
}
