#pragma once

#include "splash/PackedDib.h"

#include <cstdint>
#include <cstdlib>

// The colour that counts as background, with how far each channel may stray.
struct KeyColour {
    std::uint8_t r = 0, g = 0, b = 0;
    std::uint8_t tolerance = 0;

    static constexpr KeyColour Of(std::uint32_t colour, std::uint8_t tolerance) noexcept
    {
        return {static_cast<std::uint8_t>(colour), static_cast<std::uint8_t>(colour >> 8),
                static_cast<std::uint8_t>(colour >> 16), tolerance};
    }

    // Whether colour c is background; a position without a colour (kNoColour)
    // counts as the caller says.
    bool Matches(std::uint32_t c, bool outsideResult) const noexcept
    {
        if (c == kNoColour)
            return outsideResult;
        const int red = c & 0xFF, green = (c >> 8) & 0xFF, blue = (c >> 16) & 0xFF;
        return std::abs(red - r) <= tolerance && std::abs(green - g) <= tolerance && std::abs(blue - b) <= tolerance;
    }
};
