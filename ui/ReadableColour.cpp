#include "ui/ReadableColour.h"

#include <algorithm>
#include <cmath>

namespace {

// sRGB's relative luminance.
double Luminance(COLORREF colour)
{
    const auto linear = [](BYTE channel) {
        const double c = channel / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(GetRValue(colour)) + 0.7152 * linear(GetGValue(colour)) + 0.0722 * linear(GetBValue(colour));
}

BYTE Toward(BYTE from, BYTE to, int step, int steps)
{
    return static_cast<BYTE>(from + (to - from) * step / steps);
}

}  // namespace

double ContrastRatio(COLORREF a, COLORREF b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

COLORREF ReadableColour(COLORREF wanted, COLORREF background, double minimum)
{
    const BYTE end = Luminance(background) > 0.18 ? 0 : 255;  // darker on a light background, lighter on a dark one
    constexpr int kSteps = 32;
    for (int step = 0; step <= kSteps; ++step) {
        const COLORREF tried = RGB(Toward(GetRValue(wanted), end, step, kSteps), Toward(GetGValue(wanted), end, step, kSteps),
                                   Toward(GetBValue(wanted), end, step, kSteps));
        if (ContrastRatio(tried, background) >= minimum)
            return tried;
    }
    return RGB(end, end, end);
}
