// A packed bitmap from arbitrary bytes: it is refused or its pixel copy is
// kept, and then every pixel, and the positions just outside, can be looked up
// without reading outside the copy. Each colour is checked against a plain
// reading of the stored bits.
#include "fuzz/FuzzCheck.h"

#include "splash/PackedDib.h"
#include "splash/PixelCopy.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <utility>

namespace {

// Pixels looked up per input; bigger pictures are only parsed and copied.
constexpr std::uint64_t kMostPixels = 1 << 18;

std::uint32_t ExpectedColour(const PackedDib& dib, std::int64_t x, std::int64_t y)
{
    const DibHeader& h = dib.Header();
    const std::int64_t rows = dib.RowCount();
    const std::int64_t row = h.height < 0 ? y : rows - 1 - y;
    const std::uint64_t bit = static_cast<std::uint64_t>(row) * dib.RowBytes() * 8 + x * h.bitCount;
    const std::uint8_t* p = dib.Rows().data() + bit / 8;
    if (h.bitCount == 24)
        return p[2] | (p[1] << 8) | (p[0] << 16);
    std::uint32_t index = p[0];
    if (h.bitCount < 8)
        index = (p[0] >> (8 - h.bitCount - bit % 8)) & ((1u << h.bitCount) - 1);
    return dib.ColourTableEntry(index);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto dib = PackedDib::Parse(std::span<const std::uint8_t>(data, size));
    PixelCopy copy;
    const auto lookup = [&](int x, int y) {
        return copy.GetPixel(x, y, [&](std::uint32_t i) { return dib->ColourTableEntry(i); });
    };
    if (!dib) {
        FUZZ_CHECK(copy.Empty() && lookup(0, 0) == kNoColour);
        return 0;
    }

    const DibHeader& h = dib->Header();
    FUZZ_CHECK(dib->Rows().size() == dib->RowCount() * dib->RowBytes());
    FUZZ_CHECK(dib->Rows().data() + dib->Rows().size() <= data + size);
    FUZZ_CHECK(dib->RowBytes() % 4 == 0 && dib->RowBytes() * 8 >= std::uint64_t{h.bitCount} * h.width);
    FUZZ_CHECK(dib->ColourCount() <= 256);

    copy.Store(*dib);
    const std::int64_t width = h.width, height = dib->RowCount();
    FUZZ_CHECK(copy.MaxX() == width - 1 && copy.MaxY() == height - 1);

    for (auto [x, y] : std::initializer_list<std::pair<int, int>>{{-1, 0}, {0, -1}, {INT_MIN, 0}, {0, INT_MIN}, {INT_MAX, INT_MAX}})
        FUZZ_CHECK(lookup(x, y) == kNoColour);
    FUZZ_CHECK(lookup(static_cast<int>(width), 0) == kNoColour);
    FUZZ_CHECK(lookup(0, static_cast<int>(height)) == kNoColour);

    if (static_cast<std::uint64_t>(width) * height > kMostPixels)
        return 0;
    for (std::int64_t y = 0; y < height; ++y) {
        for (std::int64_t x = 0; x < width; ++x) {
            const std::uint32_t colour = lookup(static_cast<int>(x), static_cast<int>(y));
            FUZZ_CHECK(colour == kNoColour || colour >> 24 == 0);
            FUZZ_CHECK(colour == ExpectedColour(*dib, x, y));
        }
    }
    return 0;
}
