#include "platform/mapped_file.h"

#include <cstring>
#include <filesystem>
#include <fstream>

#if defined(__unix__) || defined(__APPLE__)
#define KH_POSIX_MAP 1
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace platform {

MappedFile::~MappedFile() { Close(); }

void MappedFile::Close() {
#ifdef KH_POSIX_MAP
    if (mapped_ && data_) munmap(const_cast<std::uint8_t*>(data_), size_);
#endif
    data_ = nullptr;
    size_ = 0;
    mapped_ = false;
    copy_.clear();
    copy_.shrink_to_fit();
}

void MappedFile::Assign(const std::uint8_t* bytes, std::size_t size) {
    Close();
    copy_.assign(bytes, bytes + size);
    data_ = copy_.data();
    size_ = copy_.size();
}

namespace {

// The portable way: the whole file read into memory.
bool ReadWhole(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& why) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        why = "not a regular file";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = "cannot be opened";
        return false;
    }
    in.seekg(0, std::ios::end);
    const std::streamoff length = in.tellg();
    in.seekg(0, std::ios::beg);
    if (length <= 0) {
        why = "empty";
        return false;
    }
    bytes.resize(std::size_t(length));
    if (!in.read(reinterpret_cast<char*>(bytes.data()), length)) {
        why = "cannot be read";
        return false;
    }
    return true;
}

}  // namespace

bool MappedFile::Open(const std::string& path, std::string& why) {
    Close();
#ifdef KH_POSIX_MAP
    // Not blocking: opening a FIFO for reading would otherwise wait for a writer.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0) {
        why = "cannot be opened";
        return false;
    }
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        why = "not a regular file";
        return false;
    }
    if (info.st_size <= 0) {
        close(fd);
        why = "empty";
        return false;
    }
    const std::size_t size = std::size_t(info.st_size);
    void* base = mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
    close(fd);
    if (base != MAP_FAILED) {
#ifdef MADV_RANDOM
        // Probes jump about the table: reading ahead would only fetch pages nobody asked for.
        madvise(base, size, MADV_RANDOM);
#endif
        data_ = static_cast<const std::uint8_t*>(base);
        size_ = size;
        mapped_ = true;
        return true;
    }
    // A file system that cannot map still lets the file be read.
#endif
    if (!ReadWhole(path, copy_, why)) {
        copy_.clear();
        return false;
    }
    data_ = copy_.data();
    size_ = copy_.size();
    return true;
}

}  // namespace platform
