// The start-up picture as the splash uses it: its form, its key colour and the
// outline that the trace from (0, 0) gives it.
#include "splash/KeyColour.h"
#include "splash/OutlineTrace.h"
#include "splash/PackedDib.h"
#include "splash/PixelCopy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <vector>

namespace {

constexpr std::size_t kFileHeaderSize = 14;  // a .bmp file is the resource behind a 14-byte file header

// Loads the picture afresh for each test and answers questions about its pixels. SetUp fills dib
// and copy, and the helpers below read them unchecked, so they may be called only once it has
// succeeded.
class StartupPicture : public ::testing::Test {
protected:
    // A failed ASSERT here keeps GoogleTest from running the test body, so no test dereferences an
    // empty dib.
    void SetUp() override
    {
        std::ifstream file(KESTO_STARTUP_PICTURE, std::ios::binary);
        ASSERT_TRUE(file) << KESTO_STARTUP_PICTURE;
        fileBytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        // More than 14 bytes, so that the subspan below starts inside the vector; an offset past
        // the end would be undefined.
        ASSERT_GT(fileBytes.size(), kFileHeaderSize);
        auto parsed = PackedDib::Parse(std::span(fileBytes).subspan(kFileHeaderSize));
        ASSERT_TRUE(parsed);
        dib = *parsed;
        copy.Store(*dib);
    }

    std::uint32_t Pixel(int x, int y) const
    {
        return copy.GetPixel(x, y, [this](std::uint32_t i) { return dib->ColourTableEntry(i); });
    }
    bool IsKey(int x, int y, bool outside) const { return key.Matches(Pixel(x, y), outside); }
    int Width() const { return dib->Header().width; }
    int Height() const { return static_cast<int>(dib->RowCount()); }

    TraceInput Input() const
    {
        // The lambdas hold this, so the returned TraceInput must not outlive the fixture.
        return {Width(), Height(), [this](int x, int y) { return Pixel(x, y) != kNoColour; },
                [this](int x, int y, bool outside) { return IsKey(x, y, outside); }};
    }

    // The white around the picture: key pixels reached from the frame.
    std::vector<bool> OuterBackground() const
    {
        std::vector<bool> outer(static_cast<std::size_t>(Width() * Height()));
        std::vector<TracePoint> todo;
        // The two loops push the corners twice; the cell check below makes repeats harmless.
        for (int x = 0; x < Width(); ++x)
            todo.insert(todo.end(), {{x, 0}, {x, Height() - 1}});
        for (int y = 0; y < Height(); ++y)
            todo.insert(todo.end(), {{0, y}, {Width() - 1, y}});
        while (!todo.empty()) {
            const TracePoint p = todo.back();
            todo.pop_back();
            // Neighbours are pushed without a range check, so the bounds must be tested here
            // before IsKey reads the pixel. White that has no side-to-side path to the frame stays
            // false.
            if (p.x < 0 || p.y < 0 || p.x >= Width() || p.y >= Height() || !IsKey(p.x, p.y, false))
                continue;
            // auto is the proxy reference of vector<bool> here, so the assignment below writes
            // into outer; a bool would only change a copy.
            auto cell = outer[static_cast<std::size_t>(p.y * Width() + p.x)];
            if (cell)
                continue;
            cell = true;
            todo.insert(todo.end(), {{p.x + 1, p.y}, {p.x - 1, p.y}, {p.x, p.y + 1}, {p.x, p.y - 1}});
        }
        return outer;
    }

    std::vector<std::uint8_t> fileBytes;
    std::optional<PackedDib> dib;
    PixelCopy copy;
    KeyColour key = KeyColour::Of(0xFFFFFF, 0);
};

TEST_F(StartupPicture, IsAnEightBitBottomUpPictureOnWhite)
{
    EXPECT_EQ(Width(), 360);
    EXPECT_EQ(Height(), 312);
    EXPECT_EQ(dib->Header().bitCount, 8);
    EXPECT_EQ(dib->ColourCount(), 256u);
    EXPECT_GT(dib->Header().height, 0);
    EXPECT_EQ(Pixel(0, 0), 0x00FFFFFFu);
    // 360 pixels of 8 bits make 2880 bits, already a multiple of 32, so the rows need no padding.
    EXPECT_EQ(copy.StrideBits(), 2880);
    for (int x = 0; x < Width(); ++x)
        ASSERT_TRUE(IsKey(x, 0, false) && IsKey(x, Height() - 1, false)) << "frame not white at x = " << x;
    for (int y = 0; y < Height(); ++y)
        ASSERT_TRUE(IsKey(0, y, false) && IsKey(Width() - 1, y, false)) << "frame not white at y = " << y;
}

// With tolerance 0 a near-white fringe on the outline would show as a halo.
TEST_F(StartupPicture, OutlineHasNoNearWhiteFringe)
{
    const auto outer = OuterBackground();
    for (int y = 0; y < Height(); ++y)
        for (int x = 0; x < Width(); ++x) {
            if (IsKey(x, y, false))
                continue;
            bool touchesOuter = false;
            // Neighbours at the corners count too. The pixel itself is also visited but cannot be
            // outer, as it is not a key pixel.
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    touchesOuter |= nx >= 0 && ny >= 0 && nx < Width() && ny < Height() &&
                                    outer[static_cast<std::size_t>(ny * Width() + nx)];
                }
            if (!touchesOuter)
                continue;
            const std::uint32_t c = Pixel(x, y);
            // The smallest channel tells near-white from strong colour: 0xF0F0F0 gives 0xF0 and
            // fails, while pure red gives 0 and passes.
            const int darkest = std::min({c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF});
            EXPECT_LT(darkest, 0xC0) << "light pixel on the outline at " << x << "," << y;
        }
}

TEST_F(StartupPicture, TraceFromTheCornerOutlinesThePicture)
{
    const auto trace = TraceOutline(Input(), 0, 0);
    ASSERT_TRUE(trace);
    std::cout << "start-up picture: S = (" << trace->start.x << ", " << trace->start.y << "), P = ("
              << trace->walkEnd.x << ", " << trace->walkEnd.y << "), Q0 = (" << trace->firstVertex.x << ", "
              << trace->firstVertex.y << "), " << trace->steps << " steps, " << trace->vertices.size()
              << " vertices\n";
    EXPECT_EQ(trace->start, (TracePoint{0, 0}));
    EXPECT_EQ(trace->vertices.back(), trace->firstVertex);

    // The pixels along the polygon's edges, each edge a run in one of the eight directions.
    std::set<std::pair<int, int>> onOutline;
    TracePoint from = trace->vertices.back();
    for (const TracePoint to : trace->vertices) {
        // Unit step along the edge: from (10, 5) to (13, 2) gives dx = 1 and dy = -1.
        const int dx = (to.x > from.x) - (to.x < from.x), dy = (to.y > from.y) - (to.y < from.y);
        // The walk below ends only on meeting to exactly. An edge such as (0, 0) to (3, 1) would
        // step through (1, 1), (2, 2), (3, 3) and run past it.
        ASSERT_TRUE(dx == 0 || dy == 0 || std::abs(to.x - from.x) == std::abs(to.y - from.y))
            << "edge to " << to.x << "," << to.y << " is not a straight run";
        // to itself is left out; it goes in as the start of the next edge.
        for (TracePoint p = from; !(p == to); p = {p.x + dx, p.y + dy})
            onOutline.insert({p.x, p.y});
        from = to;
    }

    const auto outer = OuterBackground();
    auto isOuter = [&](int x, int y) {
        // Places beyond the picture count as outer; the range tests come first and keep the index
        // valid.
        return x < 0 || y < 0 || x >= Width() || y >= Height() || outer[static_cast<std::size_t>(y * Width() + x)];
    };
    // Every outline pixel is a foreground pixel at the border of the white.
    for (const auto& [x, y] : onOutline) {
        EXPECT_FALSE(IsKey(x, y, true)) << x << "," << y;
        bool border = false;
        // d runs over the 3 x 3 block around the pixel: d = 5 gives the offsets +1 and 0.
        for (int d = 0; d < 9; ++d)
            border |= isOuter(x + d % 3 - 1, y + d / 3 - 1);
        EXPECT_TRUE(border) << "outline pixel " << x << "," << y << " inside the picture";
    }
    // And every foreground pixel beside the white is on the outline: nothing is cut away.
    for (int y = 0; y < Height(); ++y)
        for (int x = 0; x < Width(); ++x)
            if (!IsKey(x, y, true) &&
                (isOuter(x - 1, y) || isOuter(x + 1, y) || isOuter(x, y - 1) || isOuter(x, y + 1))) {
                // Only side neighbours oblige a pixel to be on the outline; one that meets the
                // white just at a corner may be missing from it.
                EXPECT_TRUE(onOutline.count({x, y})) << "border pixel " << x << "," << y << " not on the outline";
            }
}

}  // namespace
