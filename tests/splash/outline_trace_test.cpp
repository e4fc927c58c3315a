// The outline trace over small pictures drawn as text: '.' is white, the key.
#include "splash/KeyColour.h"
#include "splash/OutlineTrace.h"
#include "splash/PackedDib.h"
#include "splash/PixelCopy.h"
#include "tests/splash/DibBuilder.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

// Runs the outline tracer over pictures typed as text and compares the closed vertex lists, the
// points passed on the way and the step count with hand-worked values. KeyedPicture turns the text
// into a packed bitmap and hands the tracer two pixel predicates; the table-driven test feeds it
// one case after another, and the later tests cover step counting, a trace that cannot close and
// the key comparison itself. This stream operator lets a failed comparison print points as
// coordinates, and it sits outside the unnamed namespace so that argument-dependent lookup finds
// it.
std::ostream& operator<<(std::ostream& out, const TracePoint& p)
{
    return out << "(" << p.x << ", " << p.y << ")";
}

namespace {

// A picture, its pixel copy and a key, wired up as the splash wires them.
class KeyedPicture {
public:
    // value() throws if the built bitmap does not parse, so a malformed picture fails the test
    // before any tracing.
    KeyedPicture(const std::vector<std::string>& art, std::uint8_t tolerance)
        : bytes(DibFromArt(art)), dib(PackedDib::Parse(bytes).value()), key(KeyColour::Of(0xFFFFFF, tolerance))
    {
        copy.Store(dib);
    }

    std::uint32_t Pixel(int x, int y) const
    {
        return copy.GetPixel(x, y, [this](std::uint32_t i) { return dib.ColourTableEntry(i); });
    }

    // The predicates capture this, so the picture must outlive the returned input. The first tells
    // whether a point has a pixel at all; the second passes on the caller's answer for points that
    // have none.
    TraceInput Input() const
    {
        return {dib.Header().width, static_cast<std::int32_t>(dib.RowCount()),
                [this](int x, int y) { return Pixel(x, y) != kNoColour; },
                [this](int x, int y, bool outside) { return key.Matches(Pixel(x, y), outside); }};
    }

private:
    // Declared before dib because members are initialised in this order and dib is parsed from
    // these bytes.
    std::vector<std::uint8_t> bytes;
    PackedDib dib;
    PixelCopy copy;
    KeyColour key;
};

struct TraceCase {
    const char* name;
    // Top row first, so a character's column and row are its x and y; the width comes from the
    // first row.
    std::vector<std::string> art;
    std::optional<std::vector<TracePoint>> vertices;  // nothing: no outline
    std::uint8_t tolerance = 0;
    TracePoint startPoint{0, 0};
    // Left empty, these are not checked for the case.
    std::optional<TracePoint> start{}, walkEnd{}, firstVertex{};
};

// Each list ends with the first vertex. For "block" the diagonal from (0, 0) meets black at (1,
// 1), the first vertex is (2, 1), and the corners follow clockwise from (4, 1) until (2, 1) closes
// the list. With tolerance 255 black matches the white key too, so no shape remains.
const std::vector<TraceCase> kCases{
    {"all white", {".....", ".....", "....."}, std::nullopt},
    {"single pixel", {".....", "..#..", "....."}, std::nullopt},
    {"no white", {"####", "####", "####"}, {{{3, 0}, {3, 2}, {0, 2}, {0, 0}, {1, 0}}}, 0, {0, 0},
     TracePoint{-1, -1}, TracePoint{0, 0}, TracePoint{1, 0}},
    {"block", {"......", ".####.", ".####.", ".####.", "......"}, {{{4, 1}, {4, 3}, {1, 3}, {1, 1}, {2, 1}}}, 0,
     {0, 0}, TracePoint{0, 0}, TracePoint{1, 1}, TracePoint{2, 1}},
    {"frame with a hole", {".......", ".#####.", ".#...#.", ".#####.", "......."},
     {{{5, 1}, {5, 3}, {1, 3}, {1, 1}, {2, 1}}}},
    {"two pixels", {".....", "..##.", "....."}, {{{3, 1}, {2, 1}, {3, 1}}}},
    {"vertical stroke", {"...", ".#.", ".#.", ".#.", "..."}, {{{1, 3}, {1, 2}}}, 0, {0, 0}, TracePoint{0, 0},
     TracePoint{1, 1}, TracePoint{1, 2}},
    {"tolerance 255", {"....", ".##.", "...."}, std::nullopt, 255},
    {"start point not of the key colour", {"......", ".####.", ".####.", ".####.", "......"},
     {{{4, 1}, {4, 3}, {1, 3}, {1, 1}, {2, 1}}}, 0, {2, 2}, TracePoint{0, 0}, TracePoint{1, 1}, TracePoint{2, 1}},
    {"start point outside the picture", {"......", ".####.", ".####.", ".####.", "......"},
     {{{4, 1}, {4, 3}, {1, 3}, {1, 1}, {2, 1}}}, 0, {-7, 40}, TracePoint{0, 0}},
    {"walk leaves the picture, raster search finds the shape", {"...##", "...##", "....."},
     {{{4, 0}, {4, 1}, {3, 1}, {3, 0}, {4, 0}}}, 0, {0, 0}, TracePoint{0, 0}, TracePoint{3, 0}, TracePoint{4, 0}},
    // The trace closes at its first return to Q0: (0, 0) stays outside.
    {"diagonal line", {"#...", ".#..", "..#.", "...#"}, {{{3, 3}, {1, 1}}}, 0, {0, 0}, TracePoint{-1, -1},
     TracePoint{0, 0}, TracePoint{1, 1}},
};

TEST(OutlineTrace, PicturesAndTheirVertexLists)
{
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const KeyedPicture picture(c.art, c.tolerance);
        const auto trace = TraceOutline(picture.Input(), c.startPoint.x, c.startPoint.y);
        // A mismatch ends the whole test, so the cases after it do not run.
        ASSERT_EQ(trace.has_value(), c.vertices.has_value());
        if (!trace)
            continue;
        EXPECT_EQ(trace->vertices, *c.vertices);
        EXPECT_EQ(trace->vertices.back(), trace->firstVertex);
        if (c.start) {
            EXPECT_EQ(trace->start, *c.start);
        }
        if (c.walkEnd) {
            EXPECT_EQ(trace->walkEnd, *c.walkEnd);
        }
        if (c.firstVertex) {
            EXPECT_EQ(trace->firstVertex, *c.firstVertex);
        }
    }
}

TEST(OutlineTrace, CountsItsSteps)
{
    const KeyedPicture block({"......", ".####.", ".####.", ".####.", "......"}, 0);
    const auto trace = TraceOutline(block.Input(), 0, 0);
    ASSERT_TRUE(trace);
    EXPECT_EQ(trace->steps, 10u);  // round the 4 × 3 border: 3 + 2 + 3 + 2
}

// From the lower right the walk meets the block at its corner (8, 8) and the
// first vertex lies inside the block, where no border trace passes again.
TEST(OutlineTrace, TraceThatCannotCloseIsCutOff)
{
    // Rows 0 and 9 stay white, leaving a one-pixel margin round an 8 × 8 block.
    std::vector<std::string> art(10, "..........");
    for (int y = 1; y <= 8; ++y)
        art[y] = ".########.";
    const KeyedPicture picture(art, 0);

    const auto fromOrigin = TraceOutline(picture.Input(), 0, 0);
    ASSERT_TRUE(fromOrigin);
    EXPECT_EQ(fromOrigin->vertices, (std::vector<TracePoint>{{8, 1}, {8, 8}, {1, 8}, {1, 1}, {2, 1}}));

    EXPECT_FALSE(TraceOutline(picture.Input(), 9, 9));
}

TEST(OutlineTrace, KeyToleranceIsPerChannel)
{
    const KeyColour key = KeyColour::Of(0x00804020, 16);  // red 0x20, green 0x40, blue 0x80
    EXPECT_TRUE(key.Matches(0x00804020, false));
    // The tolerance is inclusive: each channel here is exactly 16 above the key, and in the next
    // check exactly 16 below.
    EXPECT_TRUE(key.Matches(0x00905030, false));
    EXPECT_TRUE(key.Matches(0x00703010, false));
    EXPECT_FALSE(key.Matches(0x00804031, false));  // red one past
    EXPECT_FALSE(key.Matches(0x00805120, false));  // green one past
    EXPECT_FALSE(key.Matches(0x006F4020, false));  // blue one past
    // Without a colour there is nothing to compare, so the flag alone decides.
    EXPECT_TRUE(key.Matches(kNoColour, true));
    EXPECT_FALSE(key.Matches(kNoColour, false));
    const KeyColour exact = KeyColour::Of(0xFFFFFF, 0);
    EXPECT_TRUE(exact.Matches(0xFFFFFF, false));
    EXPECT_FALSE(exact.Matches(0xFFFFFE, false));
}

}  // namespace
