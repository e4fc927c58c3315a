#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Where an archive's bytes come from: a file or memory. The total size is
// known up front, so no length prefix is trusted beyond what is left.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual std::uint64_t size() const noexcept = 0;
    virtual std::size_t read(char* destination, std::size_t count) = 0;
};

class MemorySource final : public ByteSource {
public:
    explicit MemorySource(std::string_view bytes) noexcept : bytes_(bytes) {}
    std::uint64_t size() const noexcept override { return bytes_.size(); }
    std::size_t read(char* destination, std::size_t count) override;

private:
    std::string_view bytes_;
    std::size_t position_ = 0;
};

// Reads numbers and archive strings strictly forward through a buffer of a
// fixed size. Every short read throws ReadError naming fileName and the offset.
class ArchiveReader {
public:
    ArchiveReader(ByteSource& source, std::string fileName, std::size_t bufferSize);

    std::uint16_t readUInt16(std::string_view what);
    std::string readString(std::string_view what);  // wide texts come back as Windows-1251

    std::uint64_t offset() const noexcept;     // bytes consumed so far
    std::uint64_t remaining() const noexcept;  // bytes not yet consumed
    std::size_t wideTexts() const noexcept;    // wide texts read so far

private:
    // (implementation detail, see ArchiveReader.cpp)
    ByteSource& source_;
    std::string fileName_;
    std::vector<char> buffer_;
    std::size_t bufferBegin_ = 0;
    std::size_t bufferEnd_ = 0;
    std::uint64_t consumed_ = 0;
    std::size_t wideTexts_ = 0;
};
