#pragma once

#include <cstdint>
#include <functional>
#include <vector>

// What the scaler needs of a picture: its size, each pixel's colour
// (0x00BBGGRR, kNoColour for none) and whether a pixel is background.
struct ScaleInput {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::function<std::uint32_t(int x, int y)> colour;
    std::function<bool(int x, int y)> isKey;
};

// A picture's pixels at another size: top-down rows of 0x00BBGGRR.
struct ScaledPixels {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// A side scaled by numerator / denominator, rounded to the nearest pixel.
std::int32_t ScaledLength(std::int32_t length, int numerator, int denominator);

// The picture enlarged or reduced by numerator / denominator for a display
// scale. The background keeps the shape nearest-neighbour sampling gives it,
// each of its pixels the colour of the source pixel it samples, so that an
// outline traced from the result follows the original's crisp border scaled;
// the foreground is filtered bilinearly from its own pixels alone, so that no
// background colour bleeds into its edge.
ScaledPixels ScalePicture(const ScaleInput& input, int numerator, int denominator);
