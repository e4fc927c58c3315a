#include "splash/PixelCopy.h"

namespace {

// A 16-bit pixel without colour masks: 5 bits each of red, green and blue
// (red highest, the top bit unused), each widened to 8 bits so that 31 is 255.
std::uint32_t FiveFiveFive(std::uint16_t pixel) noexcept
{
    const auto widen = [](std::uint32_t five) { return (five << 3) | (five >> 2); };
    const std::uint32_t red = widen((pixel >> 10) & 0x1F), green = widen((pixel >> 5) & 0x1F), blue = widen(pixel & 0x1F);
    return red | (green << 8) | (blue << 16);
}

}  // namespace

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
    switch (bitCount) {
    case 16:
        return {Sample::Kind::colour, FiveFiveFive(static_cast<std::uint16_t>(p[0] | (p[1] << 8)))};
    case 24:
    case 32:  // blue, green, red, and at 32 bits an unused byte
        return {Sample::Kind::colour, static_cast<std::uint32_t>((p[0] << 16) | (p[1] << 8) | p[2])};
    default:
        break;
    }
    std::uint32_t index = p[0];
    if (bitCount < 8)
        index = ((index << (bit % 8)) & 0xFF) >> shift;
    return {Sample::Kind::paletteIndex, index};
}
