// The outline trace over a small picture built from the input, with a fuzzed
// depth, storage order, key colour, tolerance and start point: it ends, within
// its step bound, with a closed outline inside the picture or with nothing.
//   bytes 0-1: width and height (1 to 32 each); byte 2: bits 0-1 the depth
//   (1, 4, 8, 24), bit 2 top-down, bit 3 a short colour table;
//   bytes 3-6: key red, green, blue and the tolerance;
//   bytes 7-10: the start point, two signed 16-bit numbers;
//   the rest: colour table and pixel rows (zeros where the input runs out).
#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzInput.h"

#include "splash/KeyColour.h"
#include "splash/OutlineTrace.h"
#include "splash/PackedDib.h"
#include "splash/PixelCopy.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

void PutU32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input(data, size);
    const int width = 1 + input.takeByte() % 32;
    const int height = 1 + input.takeByte() % 32;
    const std::uint8_t form = input.takeByte();
    static constexpr std::uint16_t kDepths[] = {1, 4, 8, 24};
    const std::uint16_t depth = kDepths[form & 3];
    const bool topDown = form & 4;
    const std::uint32_t clrUsed = depth <= 8 && (form & 8) ? 2 : 0;
    KeyColour key;
    key.r = input.takeByte();
    key.g = input.takeByte();
    key.b = input.takeByte();
    key.tolerance = input.takeByte();
    const int startX = static_cast<std::int16_t>(input.takeUInt16());
    const int startY = static_cast<std::int16_t>(input.takeUInt16());

    const std::uint32_t colours = clrUsed ? clrUsed : depth <= 8 ? 1u << depth : 0;
    const std::size_t rowBytes = (std::size_t{depth} * width + 31) / 32 * 4;
    std::vector<std::uint8_t> bitmap(kDibHeaderSize + 4 * colours + rowBytes * height);
    PutU32(bitmap, 0, kDibHeaderSize);
    PutU32(bitmap, 4, static_cast<std::uint32_t>(width));
    PutU32(bitmap, 8, static_cast<std::uint32_t>(topDown ? -height : height));
    bitmap[12] = 1;
    bitmap[14] = static_cast<std::uint8_t>(depth);
    PutU32(bitmap, 32, clrUsed);
    const std::string_view rest = input.takeBytes(bitmap.size() - kDibHeaderSize);
    std::memcpy(bitmap.data() + kDibHeaderSize, rest.data(), rest.size());

    const auto dib = PackedDib::Parse(bitmap);
    FUZZ_CHECK(dib.has_value());
    PixelCopy copy;
    copy.Store(*dib);
    const auto pixel = [&](int x, int y) {
        return copy.GetPixel(x, y, [&](std::uint32_t i) { return dib->ColourTableEntry(i); });
    };

    TraceInput picture;
    picture.width = width;
    picture.height = height;
    picture.hasColour = [&](int x, int y) { return pixel(x, y) != kNoColour; };
    picture.isKey = [&](int x, int y, bool outsideResult) { return key.Matches(pixel(x, y), outsideResult); };

    const auto trace = TraceOutline(picture, startX, startY);
    if (!trace)
        return 0;
    const auto inside = [&](const TracePoint& p) { return p.x >= 0 && p.y >= 0 && p.x < width && p.y < height; };
    FUZZ_CHECK(!trace->vertices.empty() && trace->vertices.back() == trace->firstVertex);
    FUZZ_CHECK(trace->steps >= 1 && trace->steps <= 8u * width * height + 8);
    FUZZ_CHECK(trace->vertices.size() <= trace->steps + 1);
    for (const TracePoint& vertex : trace->vertices) {
        FUZZ_CHECK(inside(vertex));
        FUZZ_CHECK(!key.Matches(pixel(vertex.x, vertex.y), true));
    }
    return 0;
}
