#pragma once

#include <windows.h>

// A text colour that can be read on its background: the colour the theme
// asks for when it stands out enough (a contrast of 4.5:1, as WCAG asks of
// body text), else that colour taken step by step toward black (or white,
// on a dark background) until it does. Wine's default theme, for one, gives
// COLOR_HOTLIGHT as 224,224,224 on a white list.
inline constexpr double kReadableContrast = 4.5;

double ContrastRatio(COLORREF a, COLORREF b);
COLORREF ReadableColour(COLORREF wanted, COLORREF background, double minimum = kReadableContrast);
