// The start-up picture scaled for the display scales: its size, a background
// of the original's shape with nothing of it bleeding into the card, a
// smooth inside, and an outline traced from it that is the original's scaled.
#include "splash/KeyColour.h"
#include "splash/OutlineTrace.h"
#include "splash/PackedDib.h"
#include "splash/PictureScale.h"
#include "splash/PixelCopy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kWhite = 0xFFFFFF;

struct Scale {
    int dpi;
    int width, height;  // of the scaled picture
};
// LogPixels 96, 120, 144 and 192: 100, 125, 150 and 200 %.
const Scale kScales[] = {{96, 360, 312}, {120, 450, 390}, {144, 540, 468}, {192, 720, 624}};

class PictureScaleTest : public ::testing::TestWithParam<Scale> {
protected:
    void SetUp() override
    {
        std::ifstream file(KESTO_STARTUP_PICTURE, std::ios::binary);
        ASSERT_TRUE(file) << KESTO_STARTUP_PICTURE;
        bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        auto parsed = PackedDib::Parse(std::span(bytes).subspan(kFileHeaderSize));
        ASSERT_TRUE(parsed);
        dib = *parsed;
        copy.Store(*dib);
        scaled = ScalePicture({dib->Header().width, static_cast<std::int32_t>(dib->RowCount()),
                               [this](int x, int y) { return Pixel(x, y); },
                               [this](int x, int y) { return key.Matches(Pixel(x, y), true); }},
                              GetParam().dpi, 96);
    }

    std::uint32_t Pixel(int x, int y) const
    {
        return copy.GetPixel(x, y, [this](std::uint32_t i) { return dib->ColourTableEntry(i); });
    }
    // The original pixel that scaled pixel (x, y) samples nearest.
    std::uint32_t Nearest(int x, int y) const
    {
        const auto source = [](int i, int length, int dpi) {
            return std::min(static_cast<int>(std::floor((i + 0.5) * 96 / dpi)), length - 1);
        };
        return Pixel(source(x, 360, GetParam().dpi), source(y, 312, GetParam().dpi));
    }

    static TraceInput Input(const ScaledPixels& picture)
    {
        return {picture.width, picture.height, [](int, int) { return true; },
                [&picture](int x, int y, bool outside) {
                    if (x < 0 || y < 0 || x >= picture.width || y >= picture.height)
                        return outside;
                    return picture.At(x, y) == kWhite;
                }};
    }

    std::vector<std::uint8_t> bytes;
    std::optional<PackedDib> dib;
    PixelCopy copy;
    KeyColour key = KeyColour::Of(kWhite, 0);
    ScaledPixels scaled;
};

TEST_P(PictureScaleTest, HasTheScaledSize)
{
    EXPECT_EQ(scaled.width, GetParam().width);
    EXPECT_EQ(scaled.height, GetParam().height);
}

// White exactly where the nearest original pixel is white, and nowhere else:
// the shape is the original's, and no white is blended into the card.
TEST_P(PictureScaleTest, KeepsTheBackgroundsShapeAndKeepsItOutOfTheCard)
{
    int wrong = 0;
    for (int y = 0; y < scaled.height; ++y)
        for (int x = 0; x < scaled.width; ++x)
            wrong += (scaled.At(x, y) == kWhite) != (Nearest(x, y) == kWhite);
    EXPECT_EQ(wrong, 0);
}

// At 100 % every pixel is the original's; above it the inside is filtered:
// more colours than nearest-neighbour copying could give.
TEST_P(PictureScaleTest, IsTheOriginalAtOneToOneAndSmoothAbove)
{
    int same = 0;
    std::vector<std::uint32_t> colours;
    for (int y = 0; y < scaled.height; ++y) {
        for (int x = 0; x < scaled.width; ++x) {
            same += scaled.At(x, y) == Nearest(x, y);
            colours.push_back(scaled.At(x, y));
        }
    }
    std::sort(colours.begin(), colours.end());
    const auto distinct = std::unique(colours.begin(), colours.end()) - colours.begin();
    if (GetParam().dpi == 96) {
        EXPECT_EQ(same, scaled.width * scaled.height);
    } else {
        EXPECT_LT(same, scaled.width * scaled.height * 9 / 10);
        EXPECT_GT(distinct, 256) << "an 8-bit picture filtered has colours between its own";
    }
}

// The outline traced from the scaled picture encloses the original's area
// scaled, and its corners lie where the original's do, scaled.
TEST_P(PictureScaleTest, ItsOutlineIsTheOriginalsScaled)
{
    const auto original = TraceOutline({360, 312, [this](int x, int y) { return Pixel(x, y) != kNoColour; },
                                        [this](int x, int y, bool outside) { return key.Matches(Pixel(x, y), outside); }},
                                       0, 0);
    const auto traced = TraceOutline(Input(scaled), 0, 0);
    ASSERT_TRUE(original && traced);
    const auto area = [](const std::vector<TracePoint>& polygon) {
        double twice = 0;
        for (std::size_t i = 0; i + 1 < polygon.size(); ++i)
            twice += double(polygon[i].x) * polygon[i + 1].y - double(polygon[i + 1].x) * polygon[i].y;
        return std::abs(twice) / 2;
    };
    const double factor = GetParam().dpi / 96.0;
    EXPECT_NEAR(area(traced->vertices) / (area(original->vertices) * factor * factor), 1.0, 0.01);
    const auto bounds = [](const std::vector<TracePoint>& polygon) {
        TracePoint low = polygon[0], high = polygon[0];
        for (const TracePoint& p : polygon) {
            low = {std::min(low.x, p.x), std::min(low.y, p.y)};
            high = {std::max(high.x, p.x), std::max(high.y, p.y)};
        }
        return std::pair(low, high);
    };
    const auto [low, high] = bounds(original->vertices);
    const auto [scaledLow, scaledHigh] = bounds(traced->vertices);
    EXPECT_NEAR(scaledLow.x, low.x * factor, factor + 1);
    EXPECT_NEAR(scaledLow.y, low.y * factor, factor + 1);
    EXPECT_NEAR(scaledHigh.x, high.x * factor, factor + 1);
    EXPECT_NEAR(scaledHigh.y, high.y * factor, factor + 1);
}

INSTANTIATE_TEST_SUITE_P(DisplayScales, PictureScaleTest, ::testing::ValuesIn(kScales),
                         [](const auto& info) { return "Dpi" + std::to_string(info.param.dpi); });

}  // namespace
