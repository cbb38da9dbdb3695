// A file's bytes in memory, read only: mapped by the operating system where it can (so that many
// megabytes of endgame tables cost no reading until a page is touched, and every thread shares
// the one copy), and read whole into memory elsewhere. Only regular files are taken: a folder,
// a FIFO or a device named as a file is refused without waiting on it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

class MappedFile {
public:
    MappedFile() = default;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    ~MappedFile();

    // False, with why, when the path is no readable regular file or the file is empty; the
    // bytes of an earlier file are given up first either way.
    bool Open(const std::string& path, std::string& why);
    // Takes a copy of bytes already in memory, for callers that hold no file (the fuzz target).
    void Assign(const std::uint8_t* bytes, std::size_t size);
    void Close();

    const std::uint8_t* Data() const { return data_; }
    std::size_t Size() const { return size_; }
    // Whether the bytes are the system's mapping rather than a copy read from the file.
    bool Mapped() const { return mapped_; }

private:
    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    bool mapped_ = false;
    std::vector<std::uint8_t> copy_;  // the bytes when they are not mapped
};

}  // namespace platform
