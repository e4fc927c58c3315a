#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

// Colours are 0x00BBGGRR, red in the low byte; kNoColour can never be a real
// colour because a real one has a zero high byte.
inline constexpr std::uint32_t kNoColour = 0xFFFFFFFFu;

// The 40-byte information header at the start of a packed bitmap, in the
// order and sizes it is stored in (little-endian).
struct DibHeader {
    std::uint32_t size = 0;  // header length in bytes
    std::int32_t width = 0;
    std::int32_t height = 0;  // negative: rows stored top to bottom
    std::uint16_t planes = 0;
    std::uint16_t bitCount = 0;
    std::uint32_t compression = 0;
    std::uint32_t sizeImage = 0;
    std::int32_t xPelsPerMeter = 0;
    std::int32_t yPelsPerMeter = 0;
    std::uint32_t clrUsed = 0;
    std::uint32_t clrImportant = 0;
};
inline constexpr std::size_t kDibHeaderSize = 40;
inline constexpr std::uint32_t kUncompressedRows = 0;  // BI_RGB

// A packed bitmap (header, colour table, pixel rows back to back, the form of
// a bitmap resource), checked so that every piece lies inside the bytes.
// Refused: headers other than the plain 40-byte one, compressed rows or
// colour masks, depths other than 1, 4, 8, 16, 24 and 32 bits, and colour
// tables or rows that run past the bytes. The view does not own the bytes.
class PackedDib {
public:
    static std::optional<PackedDib> Parse(std::span<const std::uint8_t> bytes);

    const DibHeader& Header() const noexcept { return header; }
    std::span<const std::uint8_t> Bytes() const noexcept { return bytes; }

    // n: 2 to the bit count up to 8 bits, else 0; a nonzero clrUsed wins.
    std::uint32_t ColourCount() const noexcept { return colourCount; }
    // Entry i of the colour table as 0x00BBGGRR, kNoColour past its end.
    std::uint32_t ColourTableEntry(std::uint32_t i) const noexcept;

    std::size_t RowBytes() const noexcept { return rowBytes; }
    std::uint32_t RowCount() const noexcept { return rowCount; }
    // The stored rows, RowCount() × RowBytes() bytes at size + 4n.
    std::span<const std::uint8_t> Rows() const noexcept { return rows; }

    static std::uint32_t ColourCountOf(const DibHeader& header) noexcept;

private:
    PackedDib() = default;

    std::span<const std::uint8_t> bytes;
    DibHeader header;
    std::uint32_t colourCount = 0;
    std::size_t rowBytes = 0;
    std::uint32_t rowCount = 0;
    std::span<const std::uint8_t> rows;
};
