/*
 * Reads little-endian numbers and length-prefixed texts forward from a ByteSource through one
 * buffer. An item that fits the buffer is first secured by require, which refills when needed, and
 * then taken, with bufferBegin_ and consumed_ moving forward by the same amount. The source itself
 * stands further on, by what is still buffered. A returned view points into the buffer or
 * scratch_, so the next read may overwrite it.
 */
#include "directory/ArchiveReader.h"

#include "directory/RussianPlural.h"

#include "directory/Cp1251.h"
#include "directory/ReadError.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t kMinimumBuffer = 16;  // FF FE FF, FF FF FF and a 32-bit length
constexpr std::uint16_t kWideMarker = 0xFFFE;
constexpr std::uint16_t kLongLength = 0xFFFF;

const char* const kEndOfFile = "файл кончился раньше, чем ожидалось";
const char* const kSecondWideMarker = "второй признак текста UTF-16 на месте его длины";
const char* const kReadFailed = "файл не удалось прочитать";

}  // namespace

std::size_t MemorySource::read(char* destination, std::size_t count)
{
    const std::size_t n = std::min(count, bytes_.size() - position_);
    std::memcpy(destination, bytes_.data() + position_, n);
    position_ += n;
    return n;
}

// The source is kept by reference and must outlive the reader. bufferSize_ has to stay declared
// ahead of buffer_, which is allocated from it.
ArchiveReader::ArchiveReader(ByteSource& source, std::string fileName, std::size_t bufferSize)
    : source_(source), fileName_(std::move(fileName)), bufferSize_(std::max(bufferSize, kMinimumBuffer)),
      buffer_(std::make_unique_for_overwrite<char[]>(bufferSize_))
{
}

std::uint64_t ArchiveReader::remaining() const noexcept
{
    const std::uint64_t size = source_.size();
    return size > consumed_ ? size - consumed_ : 0;
}

void ArchiveReader::fail(std::uint64_t itemOffset, std::string_view what, std::string problem) const
{
    throw ReadError(fileName_, itemOffset, std::string(what), std::move(problem));
}

// Makes count bytes (at most the buffer's size) available in the buffer,
// moving what is left to the front and reading on from the source.
void ArchiveReader::require(std::size_t count, std::uint64_t itemOffset, std::string_view what)
{
    if (buffered() >= count)
        return;
    // Too little by the source's own size is an early end of file; the failure at the end of this
    // function means the source gave less than its size promised.
    if (remaining() < count)
        fail(itemOffset, what, kEndOfFile);
    const std::size_t left = buffered();
    std::memmove(buffer_.get(), buffer_.get() + bufferBegin_, left);
    bufferBegin_ = 0;
    bufferEnd_ = left;
    // Buffered bytes are part of remaining() but already out of the source: with a 16-byte buffer,
    // 3 left and 100 remaining, 97 are unread and 13 wanted.
    const std::uint64_t unread = remaining() - left;
    const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(bufferSize_ - left, unread));
    while (bufferEnd_ - left < wanted) {
        const std::size_t got = source_.read(buffer_.get() + bufferEnd_, wanted - (bufferEnd_ - left));
        if (got == 0)
            break;
        bufferEnd_ += got;
    }
    if (buffered() < count)
        fail(itemOffset, what, kReadFailed);
}

std::uint32_t ArchiveReader::takeUInt32() noexcept
{
    // Two statements, as the order in which operands of | are evaluated is not fixed: 70 11 01 00
    // gives 1170 hex, then 1, together 70000.
    const std::uint32_t low = takeUInt16();
    return low | (static_cast<std::uint32_t>(takeUInt16()) << 16);
}

std::uint16_t ArchiveReader::readUInt16Refilling(std::string_view what)
{
    require(2, consumed_, what);
    consumed_ += 2;
    return takeUInt16();
}

// One length prefix; after the wide marker the length counts 16-bit units.
std::uint64_t ArchiveReader::readLength(std::uint64_t itemOffset, std::string_view what, bool& wide)
{
    wide = false;
    // At most two rounds, the second only after a wide marker. FF 2C 01 ends in the first with
    // 300; FF FE FF 03 sets wide and ends in the second with 3 units.
    for (;;) {
        require(1, itemOffset, what);
        ++consumed_;
        const std::uint8_t first = takeByte();
        if (first < 0xFF)
            return first;
        require(2, itemOffset, what);
        consumed_ += 2;
        const std::uint16_t word = takeUInt16();
        if (word == kLongLength) {
            require(4, itemOffset, what);
            consumed_ += 4;
            return takeUInt32();
        }
        if (word != kWideMarker)
            return word;
        if (wide)
            fail(itemOffset, what, kSecondWideMarker);
        wide = true;
    }
}

// The next count bytes, from the buffer when they fit in it, otherwise
// gathered into scratch_ (count has already been checked against the file).
std::string_view ArchiveReader::takeBytes(std::size_t count, std::uint64_t itemOffset, std::string_view what)
{
    if (count <= bufferSize_) {
        require(count, itemOffset, what);
        // The view is made after require, which may move the bytes.
        const std::string_view bytes(buffer_.get() + bufferBegin_, count);
        bufferBegin_ += count;
        consumed_ += count;
        return bytes;
    }
    scratch_.resize(count);
    // Buffered bytes go first, since they come before the source's next ones; there are fewer than
    // count, so they fit.
    const std::size_t fromBuffer = buffered();
    std::memcpy(scratch_.data(), buffer_.get() + bufferBegin_, fromBuffer);
    bufferBegin_ = bufferEnd_ = 0;
    std::size_t have = fromBuffer;
    while (have < count) {
        const std::size_t got = source_.read(scratch_.data() + have, count - have);
        if (got == 0)
            fail(itemOffset, what, kReadFailed);
        have += got;
    }
    consumed_ += count;
    return scratch_;
}

std::string_view ArchiveReader::readTextInFull(std::string_view what)
{
    const std::uint64_t itemOffset = consumed_;
    bool wide = false;
    const std::uint64_t length = readLength(itemOffset, what, wide);
    // 64 bits hold twice the largest 32-bit length, and the check below comes before any memory is
    // set aside for the text.
    const std::uint64_t byteCount = wide ? length * 2 : length;
    if (byteCount > remaining()) {
        fail(itemOffset, what,
             "длина текста " + CountOf(length, wide ? kUtf16UnitNoun : kByteNoun) +
                 " больше, чем осталось в файле (" + CountOf(remaining(), kByteNoun) + ")");
    }
    const std::string_view bytes = takeBytes(static_cast<std::size_t>(byteCount), itemOffset, what);
    if (!wide)
        return bytes;
    ++wideTexts_;
    wideUnits_.resize(static_cast<std::size_t>(length));
    for (std::size_t i = 0; i < wideUnits_.size(); ++i) {
        wideUnits_[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                              (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    }
    // Cleared only now: for a long text bytes points into scratch_, so every unit must already be
    // copied out.
    scratch_.clear();
    AppendUtf16AsCp1251Lossy(wideUnits_, scratch_);
    return scratch_;
}

std::string ArchiveReader::readString(std::string_view what)
{
    return std::string(readText(what));
}
