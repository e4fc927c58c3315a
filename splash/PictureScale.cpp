/*
 * Resamples a picture by a rational factor, giving each output pixel either a copied background
 * colour or a blended foreground one. ScalePicture sizes the result with ScaledLength, maps each
 * output pixel back through SourcePosition and lets isKey at the nearest source pixel decide.
 * Coordinates are clamped before either callback sees them, so neither is asked about a pixel
 * outside the picture.
 */
#include "splash/PictureScale.h"

#include <algorithm>
#include <cmath>

namespace {

// The source position sampled by the centre of output pixel i.
double SourcePosition(int i, int numerator, int denominator)
{
    // Whole numbers are source pixel centres: at 3/2, output pixel 0 maps to 0.5 * 2 / 3 - 0.5 =
    // -0.17 and pixel 1 to 0.5.
    return (i + 0.5) * denominator / numerator - 0.5;
}

int Clamp(int v, int last)
{
    return std::clamp(v, 0, last);
}

}  // namespace

std::int32_t ScaledLength(std::int32_t length, int numerator, int denominator)
{
    // Adding half the divisor rounds halves up: 5 at 3/2 gives (5 * 3 * 2 + 2) / 4 = 8.
    const std::int64_t scaled = (std::int64_t{length} * numerator * 2 + denominator) / (2 * std::int64_t{denominator});
    return static_cast<std::int32_t>(std::max<std::int64_t>(scaled, length > 0 ? 1 : 0));
}

ScaledPixels ScalePicture(const ScaleInput& input, int numerator, int denominator)
{
    ScaledPixels out;
    if (input.width <= 0 || input.height <= 0 || numerator <= 0 || denominator <= 0)
        return out;
    out.width = ScaledLength(input.width, numerator, denominator);
    out.height = ScaledLength(input.height, numerator, denominator);
    out.pixels.resize(static_cast<std::size_t>(out.width) * out.height);
    const int lastX = input.width - 1, lastY = input.height - 1;
    for (int y = 0; y < out.height; ++y) {
        const double sy = SourcePosition(y, numerator, denominator);
        const int nearestY = Clamp(static_cast<int>(std::floor(sy + 0.5)), lastY);
        const int y0 = static_cast<int>(std::floor(sy));
        const double fy = sy - y0;
        for (int x = 0; x < out.width; ++x) {
            const double sx = SourcePosition(x, numerator, denominator);
            const int nearestX = Clamp(static_cast<int>(std::floor(sx + 0.5)), lastX);
            std::uint32_t& target = out.pixels[static_cast<std::size_t>(y) * out.width + x];
            if (input.isKey(nearestX, nearestY)) {
                target = input.colour(nearestX, nearestY);
                continue;
            }
            const int x0 = static_cast<int>(std::floor(sx));
            const double fx = sx - x0;
            double sum[3] = {}, weights = 0;
            for (int dy = 0; dy < 2; ++dy) {
                for (int dx = 0; dx < 2; ++dx) {
                    const int px = Clamp(x0 + dx, lastX), py = Clamp(y0 + dy, lastY);
                    const double w = (dx ? fx : 1 - fx) * (dy ? fy : 1 - fy);
                    // A skipped pixel contributes no weight either, hence the division by weights
                    // below: reds of 200 at 0.25 and 100 at 0.5 give 100 / 0.75 = 133.
                    if (w <= 0 || input.isKey(px, py))
                        continue;
                    const std::uint32_t c = input.colour(px, py);
                    for (int channel = 0; channel < 3; ++channel)
                        sum[channel] += w * ((c >> (8 * channel)) & 0xFF);
                    weights += w;
                }
            }
            // The nearest pixel is foreground and holds about a quarter of the weight or more, so
            // this only guards the division should isKey answer inconsistently.
            if (weights <= 0) {
                target = input.colour(nearestX, nearestY);
                continue;
            }
            std::uint32_t blended = 0;
            for (int channel = 0; channel < 3; ++channel)
                blended |= static_cast<std::uint32_t>(std::lround(sum[channel] / weights)) << (8 * channel);
            target = blended;
        }
    }
    return out;
}
