#include "book/files/output_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>

#include "book/files/input_file.h"

namespace fs = std::filesystem;

namespace {

// Writing through a symlink replaces the file it points to, and keeps the link, also when that
// file is not there yet (a dangling link): the link is followed by hand, since a canonical path
// stops at the first name that does not exist.
std::string ResolvedTarget(const char* target) {
    constexpr int MAX_LINKS = 40;  // as the system allows in one path
    fs::path path = target;
    std::error_code ec;
    for (int i = 0; i < MAX_LINKS && fs::is_symlink(fs::symlink_status(path, ec)); ++i) {
        const fs::path next = fs::read_symlink(path, ec);
        if (ec) return target;
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    return path.string();
}

// The temporary name: the target's with a random suffix, the target's name shortened where the
// two together would pass the longest name the file system takes.
std::string TempName(const std::string& target, const char* suffix) {
    constexpr std::size_t NAME_MAX_BYTES = 255;
    const fs::path path = target;
    std::string name = path.filename().string();
    const std::size_t room = NAME_MAX_BYTES - std::strlen(suffix);
    if (name.size() > room) name.resize(room);
    return (path.parent_path() / (name + suffix)).string();
}

// A name beside the target that nothing else uses; "x" fails instead of opening a file that
// appeared in between.
std::FILE* CreateTemp(const std::string& target, std::string& temp) {
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 16; ++attempt) {
        char suffix[24];
        std::snprintf(suffix, sizeof suffix, ".tmp%08llx", static_cast<unsigned long long>(random() & 0xffffffffu));
        temp = TempName(target, suffix);
        if (std::FILE* f = std::fopen(temp.c_str(), "wbx")) return f;
        if (errno != EEXIST) break;
    }
    return nullptr;
}

// The new file keeps the permissions of the one it replaces.
void KeepPermissions(const std::string& target, const std::string& temp) {
    std::error_code ec;
    const fs::file_status old = fs::status(target, ec);
    if (!ec && fs::is_regular_file(old)) fs::permissions(temp, old.permissions(), ec);
}

// Only a regular file is ever replaced: a rename over a device (/dev/full), a FIFO or a folder
// would destroy it or fail.
const char* Unreplaceable(const std::string& target) {
    std::error_code ec;
    const fs::file_type type = fs::status(target, ec).type();
    if (type == fs::file_type::not_found || type == fs::file_type::regular) return nullptr;
    return type == fs::file_type::directory ? "it is a folder" : "it is not a regular file";
}

}  // namespace

bool OpenOutputFile(OutputFile& out, const char* target) {
    out.target = ResolvedTarget(target);
    if (const char* why = Unreplaceable(out.target)) {
        ReportFileProblem("write", target, why);
        return false;
    }
    out.file = CreateTemp(out.target, out.temp);
    if (out.file) return true;
    ReportFileProblem("write", target, std::strerror(errno));
    return false;
}

void DiscardOutputFile(OutputFile& out) {
    if (out.file) std::fclose(out.file);
    out.file = nullptr;
    if (!out.temp.empty()) std::remove(out.temp.c_str());
    out.temp.clear();
}

bool CommitOutputFile(OutputFile& out) {
    // Buffered writes fail late: a full disk may show only when the file is flushed and closed.
    const bool written = std::fflush(out.file) == 0 && !std::ferror(out.file);
    const int write_errno = errno;
    const bool closed = std::fclose(out.file) == 0;
    const int close_errno = errno;
    out.file = nullptr;
    if (!written || !closed) {
        ReportFileProblem("write", out.target.c_str(), std::strerror(written ? close_errno : write_errno));
        DiscardOutputFile(out);
        return false;
    }
    KeepPermissions(out.target, out.temp);
    std::error_code ec;
    fs::rename(out.temp, out.target, ec);
    if (ec) {
        ReportFileProblem("write", out.target.c_str(), ec.message().c_str());
        DiscardOutputFile(out);
        return false;
    }
    out.temp.clear();
    return true;
}

bool WriteWholeFile(const char* target, const void* bytes, std::size_t size) {
    OutputFile out;
    if (!OpenOutputFile(out, target)) return false;
    if (std::fwrite(bytes, 1, size, out.file) != size) {
        ReportFileProblem("write", out.target.c_str(), std::strerror(errno));
        DiscardOutputFile(out);
        return false;
    }
    return CommitOutputFile(out);
}
