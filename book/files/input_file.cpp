/*
 * Looks at what a path names before opening it, since opening the wrong kind of file can block.
 * The openers and ReadFailed send their reasons through ReportFileProblem, while
 * RegularFileProblem prints nothing and hands the reason back. The type comes from fs::status,
 * which follows symlinks, so a link is judged by the file it leads to.
 */
#include "book/files/input_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

const char* TypeName(fs::file_type type) {
    switch (type) {
        case fs::file_type::directory: return "it is a folder";
        case fs::file_type::fifo: return "it is a FIFO";
        case fs::file_type::socket: return "it is a socket";
        case fs::file_type::block:
        case fs::file_type::character: return "it is a device";
        default: return "it is not a regular file";
    }
}

}  // namespace

const char* file_problem_program = nullptr;

void ReportFileProblem(const char* action, const char* name, const char* reason) {
    if (file_problem_program)
        std::fprintf(stderr, "%s: cannot %s %s: %s\n", file_problem_program, action, name, reason);
    else
        std::fprintf(stderr, "Cannot %s %s: %s\n", action, name, reason);
}

std::string RegularFileProblem(const char* path) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    // Tested before ec, because a library may set ec for a missing file too.
    if (status.type() == fs::file_type::not_found) return std::strerror(ENOENT);
    if (ec) return ec.message();
    if (status.type() != fs::file_type::regular) return TypeName(status.type());
    return "";
}

std::FILE* OpenInputFile(const char* path, const char* mode, Report report) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    // A missing file is settled first: UNUSUAL is silent here but speaks for every failure below.
    if (status.type() == fs::file_type::not_found) {
        if (report == Report::ALL) ReportFileProblem("read", path, std::strerror(ENOENT));
        return nullptr;
    }
    const bool quiet = report == Report::QUIET;
    if (ec) {
        if (!quiet) ReportFileProblem("read", path, ec.message().c_str());
        return nullptr;
    }
    if (status.type() != fs::file_type::regular) {
        if (!quiet) ReportFileProblem("read", path, TypeName(status.type()));
        return nullptr;
    }
    // A regular file can still fail to open, for instance without read permission; errno then
    // holds the reason.
    std::FILE* f = std::fopen(path, mode);
    if (!f && !quiet) ReportFileProblem("read", path, std::strerror(errno));
    return f;
}

// The status error is not looked at: a missing path is no directory, so fopen fails on it and
// supplies the reason.
std::FILE* OpenInputStream(const char* path) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (status.type() == fs::file_type::directory) {
        ReportFileProblem("read", path, TypeName(status.type()));
        return nullptr;
    }
    std::FILE* f = std::fopen(path, "rb");
    if (!f) ReportFileProblem("read", path, std::strerror(errno));
    return f;
}

bool ReadFailed(std::FILE* f, const char* name) {
    if (!std::ferror(f)) return false;
    // errno must still be the failed read's, so ask before other calls can change it.
    ReportFileProblem("read", name, std::strerror(errno));
    return true;
}

long FileLength(std::FILE* f) {
    if (std::fseek(f, 0, SEEK_END) != 0) return -1;
    const long length = std::ftell(f);
    // An empty file gives 0, distinct from the -1 of a failure.
    if (length < 0 || std::fseek(f, 0, SEEK_SET) != 0) return -1;
    return length;
}
