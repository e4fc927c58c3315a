#pragma once

#include "directory/ArchiveReader.h"

#include <cstdio>
#include <filesystem>
#include <memory>

// A data file opened for reading in binary mode; its size is taken once,
// when it is opened. The file is closed with the object.
class FileSource final : public ByteSource {
public:
    explicit FileSource(const std::filesystem::path& path);

    // False when the file does not exist, cannot be read or is no regular file.
    bool isOpen() const noexcept { return file_ != nullptr; }

    std::uint64_t size() const noexcept override { return size_; }
    std::size_t read(char* destination, std::size_t count) override;

private:
    struct Closer {
        void operator()(std::FILE* file) const noexcept { std::fclose(file); }
    };
    std::unique_ptr<std::FILE, Closer> file_;
    std::uint64_t size_ = 0;
};
