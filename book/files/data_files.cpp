/*
 * Tries a name against a few places by existence alone and falls back to the name as given, so
 * that the caller's own open meets the missing file.
 */
#include "book/files/data_files.h"

#include <array>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The executable's folder, empty where the system does not say.
fs::path ExecutableDir() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe.parent_path();
}

bool Exists(const fs::path& path) {
    std::error_code ec;
    // Anything but not_found counts, even a file whose status cannot be read, so the search stops
    // there.
    return fs::status(path, ec).type() != fs::file_type::not_found;
}

}  // namespace

std::string FindDataFile(const char* name) {
    const fs::path file(name);
    if (file.empty() || file.is_absolute() || Exists(file)) return name;
    const fs::path exe_dir = ExecutableDir();
    if (exe_dir.empty()) return name;
    const std::array<fs::path, 2> places = {exe_dir / file, exe_dir / INSTALLED_DATA_DIR / file};
    // With the executable in /opt/bin, the second place /opt/bin/../share/kestrelhaven/x is
    // returned as /opt/share/kestrelhaven/x.
    for (const fs::path& place : places)
        if (Exists(place)) return place.lexically_normal().string();
    return name;
}
