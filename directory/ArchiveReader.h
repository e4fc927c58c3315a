#pragma once

// The format of both data files.
//
// Every text is an archive string: a length prefix, then the text's bytes,
// no terminator, no padding. Numbers are little-endian.
//
//   Prefix bytes                         Length
//   -----------------------------------  ---------------------------------
//   00 .. FE                             that byte, 0 to 254
//   FF  w16       (w16 not FFFE, FFFF)   w16, 0 to 65533
//   FF  FF FF  n32                       n32
//   FF  FE FF  then one prefix above     wide text: the length counts
//                                        16-bit units of UTF-16LE, which
//                                        are stored as Windows-1251
//
// A second wide marker where the wide length belongs is a damaged file.
// Examples: 02 31 32 is "12"; FF 2C 01 announces 300 bytes; FF FF FF 70 11
// 01 00 announces 70000; FF FE FF 03 14 04 3E 04 3C 04 is "Дом".
//
// test.TTT: exactly kRecordCount records back to back, no header, no count;
// bytes after the last are ignored. One record, at least 9 bytes:
//
//   Offset  Size        Field (RecordSchema.h)
//   ------  ----------  ------------------------------------------
//   0       2           streetIndex   u16, index into UUUU.str
//   2       1 or more   house         archive string
//           1 or more   houseSuffix   archive string
//           1 or more   building      archive string, "0": none
//           2           apartment     u16, 0: none
//           1 or more   phone         archive string
//           1 or more   name          archive string
//
// UUUU.str: exactly kStreetCount archive strings, the street names in index
// order; bytes after the last are ignored.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// Where an archive's bytes come from: a file or memory. The total size is
// known up front, so no length prefix is trusted beyond what is left.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual std::uint64_t size() const noexcept = 0;
    // Fewer bytes than asked only at the end or on a failing read.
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
// fixed size. Every short read throws ReadError naming fileName, the offset
// at which the failing item begins, and `what` was being read.
class ArchiveReader {
public:
    // Buffers below 16 bytes are raised to 16, the longest length prefix fits.
    ArchiveReader(ByteSource& source, std::string fileName, std::size_t bufferSize);

    std::uint16_t readUInt16(std::string_view what)
    {
        if (buffered() < 2)
            return readUInt16Refilling(what);
        consumed_ += 2;
        return takeUInt16();
    }
    std::string readString(std::string_view what);  // wide texts come back as Windows-1251
    // The same text without a copy of its own: valid until the next read.
    std::string_view readText(std::string_view what)
    {
        // Most texts are short and already in the buffer.
        if (buffered() > 0) {
            const std::size_t length = static_cast<std::uint8_t>(buffer_[bufferBegin_]);
            if (length < 0xFF && length < buffered()) {
                const std::string_view text(buffer_.get() + bufferBegin_ + 1, length);
                bufferBegin_ += 1 + length;
                consumed_ += 1 + length;
                return text;
            }
        }
        return readTextInFull(what);
    }

    // The bytes read ahead into the buffer and not yet handed out, for a
    // decoder that takes several items at once; skip(n) hands out n of them.
    std::string_view bufferedBytes() const noexcept
    {
        return std::string_view(buffer_.get() + bufferBegin_, buffered());
    }
    void skip(std::size_t count) noexcept
    {
        bufferBegin_ += count;
        consumed_ += count;
    }

    std::uint64_t offset() const noexcept { return consumed_; }  // bytes consumed so far
    std::uint64_t remaining() const noexcept;                      // bytes not yet consumed
    std::size_t wideTexts() const noexcept { return wideTexts_; }  // wide texts read so far
    const std::string& fileName() const noexcept { return fileName_; }

private:
    std::size_t buffered() const noexcept { return bufferEnd_ - bufferBegin_; }
    std::uint16_t readUInt16Refilling(std::string_view what);
    std::string_view readTextInFull(std::string_view what);
    void require(std::size_t count, std::uint64_t itemOffset, std::string_view what);
    std::uint8_t takeByte() noexcept { return static_cast<std::uint8_t>(buffer_[bufferBegin_++]); }
    std::uint16_t takeUInt16() noexcept
    {
        const std::uint16_t low = takeByte();
        return static_cast<std::uint16_t>(low | (takeByte() << 8));
    }
    std::uint32_t takeUInt32() noexcept;
    std::uint64_t readLength(std::uint64_t itemOffset, std::string_view what, bool& wide);
    std::string_view takeBytes(std::size_t count, std::uint64_t itemOffset, std::string_view what);
    [[noreturn]] void fail(std::uint64_t itemOffset, std::string_view what, std::string problem) const;

    ByteSource& source_;
    std::string fileName_;
    std::size_t bufferSize_;
    std::unique_ptr<char[]> buffer_;  // not cleared: only bytes read are read
    std::size_t bufferBegin_ = 0;
    std::size_t bufferEnd_ = 0;
    std::uint64_t consumed_ = 0;  // bytes handed out, the offset of the next item
    std::size_t wideTexts_ = 0;
    std::string scratch_;       // texts longer than the buffer, and wide texts after conversion
    std::u16string wideUnits_;  // a wide text before conversion
};
