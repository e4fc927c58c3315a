#pragma once

#include "splash/PackedDib.h"

#include <cstdint>
#include <vector>

// A private copy of a picture's pixel rows, byte for byte as stored, and the
// colour lookup over it. Coordinates: (0, 0) is the top-left pixel, y grows
// downward whatever the storage order.
class PixelCopy {
public:
    // Replaces the copy with the header and rows of dib.
    void Store(const PackedDib& dib);

    bool Empty() const noexcept { return bits.empty(); }

    // What the stored bits of one pixel say.
    struct Sample {
        enum class Kind { none, colour, paletteIndex } kind = Kind::none;
        std::uint32_t value = 0;  // 0x00BBGGRR for colour, else the index
    };
    Sample SampleAt(int x, int y) const noexcept;

    // The colour of pixel (x, y), kNoColour outside the picture or without a
    // copy. paletteEntry(i) gives the colour of palette entry i, kNoColour
    // when there is none.
    template <class PaletteEntry>
    std::uint32_t GetPixel(int x, int y, PaletteEntry&& paletteEntry) const
    {
        const Sample sample = SampleAt(x, y);
        switch (sample.kind) {
        case Sample::Kind::colour:
            return sample.value;
        case Sample::Kind::paletteIndex:
            return paletteEntry(sample.value);
        default:
            return kNoColour;
        }
    }

    const DibHeader& Header() const noexcept { return header; }
    std::int32_t StrideBits() const noexcept { return strideBits; }
    std::int32_t MaxX() const noexcept { return maxX; }
    std::int32_t MaxY() const noexcept { return maxY; }
    bool TopDown() const noexcept { return topDown; }
    const std::uint8_t* data() const noexcept { return bits.data(); }

private:
    DibHeader header;
    std::vector<std::uint8_t> bits;
    std::int32_t strideBits = 0;  // one stored row, a multiple of 32
    std::int32_t maxX = 0;
    std::int32_t maxY = 0;
    std::int32_t bitCount = 0;
    std::int32_t shift = 0;  // isolates a pixel narrower than a byte
    bool topDown = false;
};
