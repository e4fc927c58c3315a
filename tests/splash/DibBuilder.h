#pragma once

// Small packed bitmaps built byte by byte, the way a resource stores them.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct DibLayout {
    std::int32_t width = 1;
    std::int32_t height = 1;  // negative: top-down
    std::uint16_t bitCount = 8;
    std::uint32_t clrUsed = 0;
    std::uint32_t headerSize = 40;
    std::uint32_t compression = 0;
};

inline void PutU32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

inline std::size_t RowBytesOf(const DibLayout& l)
{
    return (std::size_t{l.bitCount} * static_cast<std::size_t>(l.width) + 31) / 32 * 4;
}

// colours: 0x00RRGGBB each, stored as blue, green, red, 0. storedRows: in
// storage order, each padded with zeros to the row length.
inline std::vector<std::uint8_t> BuildDib(const DibLayout& l, const std::vector<std::uint32_t>& colours,
                                          const std::vector<std::vector<std::uint8_t>>& storedRows)
{
    const std::size_t rowBytes = RowBytesOf(l);
    std::vector<std::uint8_t> out(40 + 4 * colours.size() + rowBytes * storedRows.size());
    PutU32(out, 0, l.headerSize);
    PutU32(out, 4, static_cast<std::uint32_t>(l.width));
    PutU32(out, 8, static_cast<std::uint32_t>(l.height));
    out[12] = 1;
    out[14] = static_cast<std::uint8_t>(l.bitCount);
    out[15] = static_cast<std::uint8_t>(l.bitCount >> 8);
    PutU32(out, 16, l.compression);
    PutU32(out, 32, l.clrUsed);
    std::size_t at = 40;
    for (std::uint32_t c : colours) {
        out[at++] = static_cast<std::uint8_t>(c);
        out[at++] = static_cast<std::uint8_t>(c >> 8);
        out[at++] = static_cast<std::uint8_t>(c >> 16);
        out[at++] = 0;
    }
    for (const auto& row : storedRows) {
        for (std::size_t i = 0; i < row.size() && i < rowBytes; ++i)
            out[at + i] = row[i];
        at += rowBytes;
    }
    return out;
}

inline constexpr std::uint32_t kWhiteRgb = 0xFFFFFF;
inline constexpr std::uint32_t kBlackRgb = 0x000000;

// An 8-bit bottom-up picture drawn as text, top row first: '.' is white, any
// other character black.
inline std::vector<std::uint8_t> DibFromArt(const std::vector<std::string>& art)
{
    DibLayout l;
    l.width = static_cast<std::int32_t>(art.front().size());
    l.height = static_cast<std::int32_t>(art.size());
    l.clrUsed = 2;
    std::vector<std::vector<std::uint8_t>> rows;
    for (auto line = art.rbegin(); line != art.rend(); ++line) {
        std::vector<std::uint8_t> row;
        for (char c : *line)
            row.push_back(c == '.' ? 0 : 1);
        rows.push_back(row);
    }
    return BuildDib(l, {kWhiteRgb, kBlackRgb}, rows);
}
