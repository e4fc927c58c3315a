/*
 * Decodes a packed bitmap's header field by field and accepts the bitmap only if its colour table
 * and rows fit in the given bytes. Parse rejects on header fields first, then works out where the
 * table and rows lie, and fills the view last. ColourTableEntry relies on those checks and tests
 * nothing but the index.
 */
#include "splash/PackedDib.h"

#include <limits>

namespace {

std::uint16_t ReadU16(const std::uint8_t* p) noexcept
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t ReadU32(const std::uint8_t* p) noexcept
{
    // Each byte is widened to unsigned before the shift, since a top byte of 0x80 or more would
    // not fit a signed int.
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

DibHeader ReadHeader(const std::uint8_t* p) noexcept
{
    DibHeader h;
    h.size = ReadU32(p);
    h.width = static_cast<std::int32_t>(ReadU32(p + 4));
    h.height = static_cast<std::int32_t>(ReadU32(p + 8));
    h.planes = ReadU16(p + 12);
    h.bitCount = ReadU16(p + 14);
    h.compression = ReadU32(p + 16);
    h.sizeImage = ReadU32(p + 20);
    h.xPelsPerMeter = static_cast<std::int32_t>(ReadU32(p + 24));
    h.yPelsPerMeter = static_cast<std::int32_t>(ReadU32(p + 28));
    h.clrUsed = ReadU32(p + 32);
    h.clrImportant = ReadU32(p + 36);
    return h;
}

bool IsHandledDepth(std::uint16_t bitCount) noexcept
{
    return bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 24;
}

constexpr std::uint32_t kMostColours = 256;
// A row's length in bits is kept as a 32-bit signed number.
constexpr std::uint64_t kMostRowBytes = std::numeric_limits<std::int32_t>::max() / 8;

}  // namespace

std::uint32_t PackedDib::ColourCountOf(const DibHeader& header) noexcept
{
    std::uint32_t n = header.bitCount <= 8 ? (1u << header.bitCount) : 0;
    // A 24-bit picture may carry a table too; it has to be counted, because the rows start after
    // it.
    if (header.clrUsed != 0)
        n = header.clrUsed;
    return n;
}

std::optional<PackedDib> PackedDib::Parse(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < kDibHeaderSize)
        return std::nullopt;
    const DibHeader header = ReadHeader(bytes.data());
    if (header.size != kDibHeaderSize || header.compression != kUncompressedRows || !IsHandledDepth(header.bitCount))
        return std::nullopt;
    // Without the lowest height, the row count fits a signed 32-bit number once the sign is
    // dropped.
    if (header.width <= 0 || header.height == 0 || header.height == std::numeric_limits<std::int32_t>::min())
        return std::nullopt;

    const std::uint32_t colourCount = ColourCountOf(header);
    if (colourCount > kMostColours)
        return std::nullopt;

    // Everything in 64 bits: width and height may be anything up to 2^31.
    const std::uint64_t rowBytes = (static_cast<std::uint64_t>(header.bitCount) * header.width + 31) / 32 * 4;
    const std::uint64_t rowCount = header.height < 0 ? -static_cast<std::int64_t>(header.height) : header.height;
    // Rows are padded to 4 bytes: 5 pixels at 24 bits are 120 bits, and (120 + 31) / 32 * 4 gives
    // 16 bytes.
    if (rowBytes > kMostRowBytes)
        return std::nullopt;
    const std::uint64_t rowsAt = kDibHeaderSize + 4ull * colourCount;
    const std::uint64_t rowsSize = rowBytes * rowCount;  // below 2^59
    // The first test keeps the subtraction in the second from wrapping below zero.
    if (rowsAt > bytes.size() || rowsSize > bytes.size() - rowsAt)
        return std::nullopt;

    PackedDib dib;
    dib.bytes = bytes;
    dib.header = header;
    dib.colourCount = colourCount;
    dib.rowBytes = static_cast<std::size_t>(rowBytes);
    dib.rowCount = static_cast<std::uint32_t>(rowCount);
    dib.rows = bytes.subspan(static_cast<std::size_t>(rowsAt), static_cast<std::size_t>(rowsSize));
    return dib;
}

std::uint32_t PackedDib::ColourTableEntry(std::uint32_t i) const noexcept
{
    // A short table is legal, so an 8-bit pixel can hold index 20 while clrUsed is 16.
    if (i >= colourCount)
        return kNoColour;
    const std::uint8_t* quad = bytes.data() + kDibHeaderSize + 4u * i;  // blue, green, red, reserved
    return quad[2] | (quad[1] << 8) | (quad[0] << 16);
}
