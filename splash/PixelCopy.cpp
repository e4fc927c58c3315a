/*
 * Copies a parsed picture's rows and finds a pixel's bits in them, relying on the size limits
 * PackedDib::Parse has enforced.
 */
#include "splash/PixelCopy.h"

void PixelCopy::Store(const PackedDib& dib)
{
    const DibHeader& h = dib.Header();
    header = h;
    strideBits = static_cast<std::int32_t>(dib.RowBytes() * 8);
    const auto rows = dib.Rows();
    bits.assign(rows.begin(), rows.end());
    maxX = h.width - 1;
    maxY = static_cast<std::int32_t>(dib.RowCount()) - 1;
    topDown = h.height < 0;
    bitCount = h.bitCount;
    shift = 8 - bitCount;
}

PixelCopy::Sample PixelCopy::SampleAt(int x, int y) const noexcept
{
    // An empty copy has maxX = maxY = 0, so (0, 0) would pass the bounds test.
    if (bits.empty() || x < 0 || x > maxX || y < 0 || y > maxY)
        return {};
    const std::int64_t row = topDown ? y : maxY - y;
    const std::int64_t bit = row * strideBits + static_cast<std::int64_t>(x) * bitCount;
    const std::uint8_t* p = bits.data() + bit / 8;
    if (bitCount == 24)
        return {Sample::Kind::colour, static_cast<std::uint32_t>((p[0] << 16) | (p[1] << 8) | p[2])};
    std::uint32_t index = p[0];
    // The left shift and mask drop the pixels before this one, the right shift those after: at 4
    // bits, x = 3 in byte 0xA7 gives 0x70, then 7.
    if (bitCount < 8)
        index = ((index << (bit % 8)) & 0xFF) >> shift;
    return {Sample::Kind::paletteIndex, index};
}
