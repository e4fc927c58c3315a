// The pixel copy and the colour lookup over packed bitmaps built in the test.
#include "splash/PackedDib.h"
#include "splash/PixelCopy.h"
#include "tests/splash/DibBuilder.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Builds bitmaps in memory and checks how they are parsed and how their pixels turn into colours.
// Load parses the bytes, keeps them beside the PackedDib that views them and stores the rows in a
// PixelCopy; Pixel then joins the copy with the colour table of that same view. The bytes must
// therefore live as long as the view. CountingTable and CountingColour give one entry in its two
// byte orders, so a wrong index or swapped channels show up as a wrong colour. The PackedDib tests
// check which images are refused and where the rows end.
struct Loaded {
    std::vector<std::uint8_t> bytes;
    PackedDib dib;
    PixelCopy copy;

    std::uint32_t Pixel(int x, int y) const
    {
        return copy.GetPixel(x, y, [this](std::uint32_t i) { return dib.ColourTableEntry(i); });
    }
};

Loaded Load(std::vector<std::uint8_t> bytes)
{
    auto dib = PackedDib::Parse(bytes);
    // A refused image ends the test with an exception here, before the empty optional could be
    // dereferenced.
    if (!dib)
        throw std::runtime_error("refused");
    Loaded loaded{std::move(bytes), *dib, {}};
    loaded.dib = *PackedDib::Parse(loaded.bytes);  // view the moved bytes
    loaded.copy.Store(loaded.dib);
    return loaded;
}

// A colour table whose entry i is a colour that names i.
std::vector<std::uint32_t> CountingTable(std::uint32_t n)
{
    std::vector<std::uint32_t> table;
    // Red counts up while green counts down: i = 7 gives 0x07F880 here and 0x0080F807 from
    // CountingColour.
    for (std::uint32_t i = 0; i < n; ++i)
        table.push_back(0x010000 * (i & 0xFF) + 0x000100 * (255 - (i & 0xFF)) + 0x80);  // 0xRRGGBB
    return table;
}

// The same entry as the lookup gives it, 0x00BBGGRR.
std::uint32_t CountingColour(std::uint32_t i)
{
    return (i & 0xFF) | ((255 - (i & 0xFF)) << 8) | (0x80u << 16);
}

TEST(PixelCopy, RowLengthIsRoundedUpToWholeWords)
{
    struct Case {
        std::int32_t width;
        std::uint16_t bitCount;
        std::int32_t strideBits;
    };
    // Width times depth is rounded up to a multiple of 32 bits: 33 x 1 = 33 gives 64, 3 x 24 = 72
    // gives 96, while 360 x 8 = 2880 is a multiple already.
    for (const Case c : {Case{360, 8, 2880}, Case{1, 24, 32}, Case{3, 1, 32}, Case{5, 4, 32}, Case{33, 1, 64},
                         Case{3, 24, 96}, Case{9, 4, 64}}) {
        DibLayout l{.width = c.width, .height = 2, .bitCount = c.bitCount};
        // Indexed depths get a full table of 2^bitCount entries, 256 for 8 bits; 24-bit pixels
        // carry their own colour and get none.
        const auto table = c.bitCount <= 8 ? CountingTable(1u << c.bitCount) : std::vector<std::uint32_t>{};
        const Loaded loaded = Load(BuildDib(l, table, {{}, {}}));
        EXPECT_EQ(loaded.copy.StrideBits(), c.strideBits) << c.width << " pixels at " << c.bitCount;
    }
}

TEST(PixelCopy, BottomUpRowsAreReadFromTheEnd)
{
    DibLayout l{.width = 360, .height = 312, .bitCount = 8};
    std::vector<std::vector<std::uint8_t>> rows;
    // Each row is filled with its own number, cut to a byte: row 311 holds 55. CountingColour
    // masks its argument the same way, so 311 can be compared directly.
    for (int r = 0; r < 312; ++r)
        rows.push_back(std::vector<std::uint8_t>(360, static_cast<std::uint8_t>(r)));
    const Loaded loaded = Load(BuildDib(l, CountingTable(256), rows));
    EXPECT_EQ(loaded.Pixel(0, 0), CountingColour(311));  // last stored row
    EXPECT_EQ(loaded.Pixel(359, 311), CountingColour(0));
    // A positive height stores the bottom row first, so y = 100 is stored row 312 - 1 - 100 = 211.
    EXPECT_EQ(loaded.Pixel(5, 100), CountingColour(211));
}

TEST(PixelCopy, TopDownRowsAreReadFromTheStart)
{
    // The negative height marks rows stored from the top, so y = 2 is the third stored row and x =
    // 1 in it is 12.
    DibLayout l{.width = 2, .height = -3, .bitCount = 8};
    const Loaded loaded = Load(BuildDib(l, CountingTable(256), {{7, 8}, {9, 10}, {11, 12}}));
    EXPECT_TRUE(loaded.copy.TopDown());
    EXPECT_EQ(loaded.Pixel(0, 0), CountingColour(7));
    EXPECT_EQ(loaded.Pixel(1, 2), CountingColour(12));
}

TEST(PixelCopy, PositionsOutsideThePictureHaveNoColour)
{
    DibLayout l{.width = 3, .height = 2, .bitCount = 8};
    const Loaded loaded = Load(BuildDib(l, CountingTable(256), {{1, 2, 3}, {4, 5, 6}}));
    EXPECT_EQ(loaded.Pixel(2, 1), CountingColour(3));
    // A three-pixel row occupies four bytes, so x = 3 would land on padding rather than outside
    // the data. The extreme values would overflow an int if they were multiplied or offset before
    // the range check.
    for (auto [x, y] : {std::pair{3, 0}, {0, 2}, {-1, 0}, {0, -1}, {3, 2}, {std::numeric_limits<int>::min(), 0},
                        {0, std::numeric_limits<int>::max()}})
        EXPECT_EQ(loaded.Pixel(x, y), kNoColour) << x << "," << y;
}

TEST(PixelCopy, OneBitPixelsTakeTheMostSignificantBitFirst)
{
    DibLayout l{.width = 9, .height = 1, .bitCount = 1};
    // Each 0x80 sets the top bit of its byte, so pixels 0 and 8 take entry 1 and those between
    // take entry 0. Entry 1 is given as 0xRRGGBB and comes back as 0x563412.
    const Loaded loaded = Load(BuildDib(l, {kWhiteRgb, 0x123456}, {{0x80, 0x80}}));
    EXPECT_EQ(loaded.Pixel(0, 0), 0x563412u);
    for (int x = 1; x < 8; ++x)
        EXPECT_EQ(loaded.Pixel(x, 0), 0xFFFFFFu) << x;
    EXPECT_EQ(loaded.Pixel(8, 0), 0x563412u);  // bit 7 of the second byte
}

TEST(PixelCopy, FourBitPixelsTakeTheHighNibbleFirst)
{
    DibLayout l{.width = 3, .height = 1, .bitCount = 4};
    // Three pixels need a byte and a half: 0xAB holds A and B, and the upper half of 0x50 holds
    // the third.
    const Loaded loaded = Load(BuildDib(l, CountingTable(16), {{0xAB, 0x50}}));
    EXPECT_EQ(loaded.Pixel(0, 0), CountingColour(0xA));
    EXPECT_EQ(loaded.Pixel(1, 0), CountingColour(0xB));
    EXPECT_EQ(loaded.Pixel(2, 0), CountingColour(0x5));
}

TEST(PixelCopy, TwentyFourBitPixelsAreStoredBlueGreenRed)
{
    DibLayout l{.width = 2, .height = 2, .bitCount = 24};
    // The first stored row is the bottom one, y = 1. Its six bytes are padded to eight, so the row
    // for y = 0 is found correctly only if the stride is used.
    const Loaded loaded = Load(BuildDib(l, {}, {{0x10, 0x20, 0x30, 0xFF, 0xEE, 0xDD}, {1, 2, 3}}));
    EXPECT_EQ(loaded.dib.ColourCount(), 0u);
    EXPECT_EQ(loaded.Pixel(0, 1), 0x00102030u);  // red 0x30 in the low byte
    EXPECT_EQ(loaded.Pixel(1, 1), 0x00FFEEDDu);
    EXPECT_EQ(loaded.Pixel(0, 0), 0x00010203u);
}

TEST(PixelCopy, ColoursUsedShortensTheTableAndMovesTheRows)
{
    DibLayout l{.width = 3, .height = 1, .bitCount = 8, .clrUsed = 16};
    const Loaded loaded = Load(BuildDib(l, CountingTable(16), {{15, 16, 255}}));
    EXPECT_EQ(loaded.dib.ColourCount(), 16u);
    // Sixteen entries of four bytes follow the 40-byte header, so the rows start at byte 104, not
    // at 40 + 1024.
    EXPECT_EQ(loaded.dib.Rows().data() - loaded.dib.Bytes().data(), 40 + 64);
    EXPECT_EQ(loaded.Pixel(0, 0), CountingColour(15));
    EXPECT_EQ(loaded.Pixel(1, 0), kNoColour);  // past the table
    EXPECT_EQ(loaded.Pixel(2, 0), kNoColour);
}

TEST(PixelCopy, ColoursUsedCountsEvenForTwentyFourBits)
{
    DibLayout l{.width = 1, .height = 1, .bitCount = 24, .clrUsed = 2};
    // The pixels do not use these two entries, but they still take eight bytes before the rows.
    // Skipping them would read the pixel out of the table and give white.
    const Loaded loaded = Load(BuildDib(l, {kWhiteRgb, kBlackRgb}, {{0x10, 0x20, 0x30}}));
    EXPECT_EQ(loaded.dib.ColourCount(), 2u);
    EXPECT_EQ(loaded.Pixel(0, 0), 0x00102030u);
}

TEST(PixelCopy, WithoutACopyNoPixelHasAColour)
{
    const PixelCopy empty;
    // The lookup offers black for whatever index it is asked, so kNoColour has to come from the
    // copy itself.
    const auto anyEntry = [](std::uint32_t) { return 0u; };
    EXPECT_EQ(empty.GetPixel(0, 0, anyEntry), kNoColour);
    EXPECT_EQ(empty.GetPixel(1, 1, anyEntry), kNoColour);
}

TEST(PixelCopy, StoringAgainReplacesTheWholeCopy)
{
    Loaded loaded = Load(BuildDib({.width = 4, .height = 4, .bitCount = 8}, CountingTable(256), {{1}, {2}, {3}, {4}}));
    // Size and row order both change here. The positions (1, 0) and (0, 3) lay inside the earlier
    // 4 x 4 picture, so a leftover width, height or row would still give them a colour.
    const auto small = BuildDib({.width = 1, .height = -1, .bitCount = 8}, CountingTable(256), {{9}});
    const auto dib = *PackedDib::Parse(small);
    loaded.copy.Store(dib);
    EXPECT_EQ(loaded.copy.GetPixel(0, 0, [&](std::uint32_t i) { return dib.ColourTableEntry(i); }), CountingColour(9));
    EXPECT_EQ(loaded.copy.GetPixel(1, 0, [](std::uint32_t) { return 0u; }), kNoColour);
    EXPECT_EQ(loaded.copy.GetPixel(0, 3, [](std::uint32_t) { return 0u; }), kNoColour);
}

// A resource must hold its header, its colour table and all its rows.
TEST(PackedDib, RefusesWhatItCannotReadSafely)
{
    const DibLayout good{.width = 5, .height = 3, .bitCount = 8};
    const auto valid = BuildDib(good, CountingTable(256), {{}, {}, {}});
    // The unchanged image has to parse, otherwise the refusals below would prove nothing about the
    // single change in each case.
    ASSERT_TRUE(PackedDib::Parse(valid));

    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    // Changes the layout before the image is built, whereas patched overwrites four bytes of the
    // finished image and leaves its size alone. The patched offsets are those of BITMAPINFOHEADER:
    // 4 width, 8 height, 32 colours used.
    auto with = [&](auto change) {
        DibLayout l = good;
        change(l);
        return BuildDib(l, CountingTable(256), {{}, {}, {}});
    };
    auto patched = [&](std::size_t at, std::uint32_t value) {
        auto bytes = valid;
        PutU32(bytes, at, value);
        return bytes;
    };
    // The cuts fall just short of a boundary: 39 of 40 header bytes, 1023 of 1024 table bytes.
    // 0xFFFFFFFB is -5, the valid width with its sign turned, and 0x80000000 has no positive
    // counterpart in 32 bits.
    const std::vector<Case> cases{
        {"empty", {}},
        {"shorter than the header", std::vector<std::uint8_t>(valid.begin(), valid.begin() + 39)},
        {"header only", std::vector<std::uint8_t>(valid.begin(), valid.begin() + 40)},
        {"colour table cut short", std::vector<std::uint8_t>(valid.begin(), valid.begin() + 40 + 1023)},
        {"last row one byte short", std::vector<std::uint8_t>(valid.begin(), valid.end() - 1)},
        {"core header", with([](DibLayout& l) { l.headerSize = 12; })},
        {"longer header", with([](DibLayout& l) { l.headerSize = 124; })},
        {"compressed rows", with([](DibLayout& l) { l.compression = 1; })},
        {"colour masks", with([](DibLayout& l) { l.compression = 3; })},
        {"16 bits", with([](DibLayout& l) { l.bitCount = 16; })},
        {"32 bits", with([](DibLayout& l) { l.bitCount = 32; })},
        {"0 bits", with([](DibLayout& l) { l.bitCount = 0; })},
        {"2 bits", with([](DibLayout& l) { l.bitCount = 2; })},
        {"no width", patched(4, 0)},
        {"negative width", patched(4, 0xFFFFFFFB)},
        {"no height", patched(8, 0)},
        {"most negative height", patched(8, 0x80000000)},
        {"huge height", patched(8, 0x7FFFFFFF)},
        {"huge width", patched(4, 0x7FFFFFFF)},
        {"huge colour count", patched(32, 0xFFFFFFFF)},
        {"more than 256 colours", patched(32, 257)},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(PackedDib::Parse(c.bytes)) << c.what;

    auto hostile = BuildDib({.width = 1, .height = 1, .bitCount = 24}, {}, {{}});
    PutU32(hostile, 4, 0x7FFFFFFF);
    PutU32(hostile, 8, 0x80000001);  // -(2^31 - 1): stride × height far beyond 2^32
    EXPECT_FALSE(PackedDib::Parse(hostile));
    // 24 x 178956971 is 2^32 + 8. Cut to 32 bits that leaves 8, which rounds up to a four-byte
    // row, just what this image holds, so wrapped arithmetic would accept it.
    PutU32(hostile, 4, 0x0AAAAAAB);  // 24 × width just past 2^32 bits: must not wrap to a small row
    PutU32(hostile, 8, 1);
    EXPECT_FALSE(PackedDib::Parse(hostile));
}

TEST(PackedDib, AcceptsExtraBytesBehindTheRows)
{
    auto bytes = BuildDib({.width = 2, .height = 1, .bitCount = 1}, {kWhiteRgb, kBlackRgb}, {{0x40}});
    bytes.resize(bytes.size() + 10, 0xEE);
    const auto dib = PackedDib::Parse(bytes);
    ASSERT_TRUE(dib);
    // The row length comes from the header, two bits rounded up to four bytes, and the ten bytes
    // behind it are not counted.
    EXPECT_EQ(dib->Rows().size(), 4u);
    EXPECT_EQ(dib->ColourTableEntry(1), 0u);
    EXPECT_EQ(dib->ColourTableEntry(2), kNoColour);
}

}  // namespace
