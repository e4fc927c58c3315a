#pragma once

#include "directory/ArchiveReader.h"
#include "directory/FileIdentity.h"

#include <cstdio>
#include <filesystem>
#include <memory>

// A data file opened for reading in binary mode. Its size and identity are
// taken once, from the open file, never from the path again: a file renamed
// over the name meanwhile does not lend its size to this one. The file is
// closed with the object. On Windows it is opened so that a writer may still
// rename a new file over its name.
class FileSource final : public ByteSource {
public:
    FileSource() = default;
    explicit FileSource(const std::filesystem::path& path);
    FileSource(FileSource&&) noexcept = default;
    FileSource& operator=(FileSource&&) noexcept = default;

    // False when the file does not exist, cannot be read or is no regular file.
    bool isOpen() const noexcept { return file_ != nullptr; }
    const FileIdentity& identity() const noexcept { return identity_; }

    std::uint64_t size() const noexcept override { return identity_.size; }
    std::size_t read(char* destination, std::size_t count) override;

private:
    struct Closer {
        void operator()(std::FILE* file) const noexcept { std::fclose(file); }
    };
    std::unique_ptr<std::FILE, Closer> file_;
    FileIdentity identity_;
};
