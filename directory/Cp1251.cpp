/*
 * Converts text between Windows-1251 bytes and Unicode, both UTF-16 and UTF-8, one character at a
 * time. Each conversion passes through a code point: Cp1251ToCodePoint and CodePointToCp1251 are
 * each other's inverse over the same table, and the string functions loop over them. The two ways
 * out of Unicode differ in what they do with a character that has no byte: the UTF-16 one writes
 * '?' and goes on, the UTF-8 one gives up on the whole text. LowerCase works on code points alone
 * and needs no table.
 */
#include "directory/Cp1251.h"

#include <array>
#include <cstdint>

namespace {

// Code points of the bytes 0x80 to 0xBF; 0xC0 to 0xFF are А..я in order.
// 0x98 has no character in Windows-1251. It maps to U+0098, as Windows'
// own conversion does, so that every byte string survives a round trip.
constexpr std::array<char16_t, 64> kUpperHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
};

// The lead byte's high bits tell the length and each later byte carries six bits. А, U+0410, takes
// the second branch: 0xC0 | 0x10 is 0xD0 and 0x80 | 0x10 is 0x90. The value is not checked, so it
// must not be a surrogate.
void AppendUtf8(std::string& out, char32_t codePoint)
{
    if (codePoint < 0x80) {
        out.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}

// The next code point of a UTF-8 text, or false when the bytes at position
// are not well-formed UTF-8 (overlong forms and surrogates included).
bool NextUtf8(std::string_view text, std::size_t& position, char32_t& codePoint)
{
    // char may be signed; without the cast a byte such as 0xD0 would be negative and fail the
    // range tests below.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    // The position must lie inside the text; the loop in Utf8ToCp1251 sees to that.
    const unsigned char lead = byte(position);
    std::size_t length;
    char32_t minimum;
    if (lead < 0x80) {
        codePoint = lead;
        ++position;
        return true;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, minimum = 0x80, codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, minimum = 0x800, codePoint = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, minimum = 0x10000, codePoint = lead & 0x07;
    } else {
        // Continuation bytes (0x80 to 0xBF) cannot lead, 0xC0 and 0xC1 could only start overlong
        // forms, and 0xF5 upwards would pass U+10FFFF.
        return false;
    }
    // A sequence cut off by the end of the text. Checked before the loop, which reads without
    // looking at the size.
    if (text.size() - position < length)
        return false;
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char next = byte(position + i);
        if ((next & 0xC0) != 0x80)
            return false;
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    // The lead byte alone does not rule these out: E0 80 80 decodes to 0, below its minimum of
    // 0x800, ED A0 80 to the surrogate 0xD800, and F4 90 80 80 to 0x110000.
    if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return false;
    position += length;
    return true;
}

}  // namespace

char32_t Cp1251ToCodePoint(unsigned char byte) noexcept
{
    if (byte < 0x80)
        return byte;
    // The letters run in code point order, so an offset is enough: 0xE0 gives 0x0410 + 0x20 =
    // U+0430, а.
    if (byte >= 0xC0)
        return 0x0410 + (byte - 0xC0);
    return kUpperHalf[byte - 0x80];
}

// On false the byte is left as it was.
bool CodePointToCp1251(char32_t codePoint, char& byte) noexcept
{
    if (codePoint < 0x80) {
        byte = static_cast<char>(codePoint);
        return true;
    }
    if (codePoint >= 0x0410 && codePoint <= 0x044F) {
        byte = static_cast<char>(0xC0 + (codePoint - 0x0410));
        return true;
    }
    // The table is in byte order, not code point order, hence the linear search. € (U+20AC) is
    // found at index 8 and gives 0x88.
    for (std::size_t i = 0; i < kUpperHalf.size(); ++i) {
        if (kUpperHalf[i] == codePoint) {
            byte = static_cast<char>(0x80 + i);
            return true;
        }
    }
    return false;
}

std::string Utf16ToCp1251Lossy(std::u16string_view text)
{
    std::string out;
    AppendUtf16AsCp1251Lossy(text, out);
    return out;
}

void AppendUtf16AsCp1251Lossy(std::u16string_view text, std::string& out)
{
    // An upper bound: a surrogate pair takes two units and gives one byte.
    out.reserve(out.size() + text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        char byte = '?';
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            ++i;  // a pair: one code point beyond the BMP, never in Windows-1251
        } else if (unit < 0xD800 || unit > 0xDFFF) {
            if (!CodePointToCp1251(unit, byte))
                byte = '?';
        }  // a lone surrogate stays '?'
        out.push_back(byte);
    }
}

std::u16string Cp1251ToUtf16(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    for (char c : text)
        out.push_back(static_cast<char16_t>(Cp1251ToCodePoint(static_cast<unsigned char>(c))));
    return out;
}

std::string Cp1251ToUtf8(std::string_view text)
{
    std::string out;
    // Enough for Cyrillic letters; signs such as € and № take three bytes, and a text full of them
    // makes the string grow by itself.
    out.reserve(text.size() * 2);
    for (char c : text)
        AppendUtf8(out, Cp1251ToCodePoint(static_cast<unsigned char>(c)));
    return out;
}

bool Utf8ToCp1251(std::string_view text, std::string& out)
{
    // Built aside and moved at the end, so that a failure halfway leaves out untouched.
    std::string converted;
    converted.reserve(text.size());
    for (std::size_t position = 0; position < text.size();) {
        char32_t codePoint;
        char byte;
        if (!NextUtf8(text, position, codePoint) || !CodePointToCp1251(codePoint, byte))
            return false;
        converted.push_back(byte);
    }
    out = std::move(converted);
    return true;
}

char32_t LowerCase(char32_t c) noexcept
{
    if ((c >= U'A' && c <= U'Z') || (c >= 0x0410 && c <= 0x042F))
        return c + 0x20;
    // Ё, U+0401, becomes 0x0401 + 0x50 = U+0451. These letters lie 0x50 from their small forms,
    // not 0x20 as А to Я do.
    if (c >= 0x0400 && c <= 0x040F)  // Ё, Ђ, Ѓ, Є, Ѕ, І, Ї, Ј, Љ, Њ, Ћ, Ќ, Ў, Џ
        return c + 0x50;
    if (c == 0x0490)  // Ґ
        return 0x0491;
    return c;
}
