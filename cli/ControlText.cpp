/*
 * Turns control characters in a UTF-8 text into printable escapes, going byte by byte and copying
 * everything else as it is.
 */
#include "cli/ControlText.h"

#include <cstdio>

bool IsControl(char32_t codePoint) noexcept
{
    return (codePoint < 0x20 && codePoint != U'\t' && codePoint != U'\n') || (codePoint >= 0x7F && codePoint < 0xA0);
}

std::string VisibleControl(char32_t codePoint)
{
    char text[8];
    std::snprintf(text, sizeof text, "\\x%02x", static_cast<unsigned>(codePoint));
    return text;
}

std::string WithVisibleControls(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size(); ++at) {
        // A byte of 0x80 or more is not passed to IsControl, which takes code points: И is D0 98,
        // and 0x98 alone would count as a C1 control.
        const auto byte = static_cast<unsigned char>(utf8[at]);
        // C1 in UTF-8 is C2 80 to C2 9F.
        if (byte == 0xC2 && at + 1 < utf8.size() && static_cast<unsigned char>(utf8[at + 1]) < 0xA0 &&
            static_cast<unsigned char>(utf8[at + 1]) >= 0x80) {
            out += VisibleControl(static_cast<unsigned char>(utf8[++at]));
        } else if (byte < 0x80 && IsControl(byte)) {
            out += VisibleControl(byte);
        } else {
            out += utf8[at];
        }
    }
    return out;
}
