/*
 * The two 1251 directions go unit by unit through the core's table, while UTF-8 is left to the
 * Windows API.
 */
#include "ui/Cp1251Text.h"

#include <windows.h>

#include "directory/Cp1251.h"

std::wstring Cp1251ToWide(std::string_view text)
{
    const std::u16string wide = Cp1251ToUtf16(text);
    // wchar_t is 16 bits on Windows, so each UTF-16 unit carries over unchanged.
    return std::wstring(wide.begin(), wide.end());
}

std::optional<std::string> WideToCp1251(std::wstring_view text)
{
    std::string bytes;
    bytes.reserve(text.size());
    for (wchar_t unit : text) {
        char byte = 0;
        // A surrogate is never a 1251 character, and neither is the pair it is part of.
        if (!CodePointToCp1251(static_cast<char32_t>(unit), byte))
            return std::nullopt;
        bytes.push_back(byte);
    }
    return bytes;
}

std::wstring Utf8ToWide(std::string_view text)
{
    // This call only measures. With flags 0, malformed bytes become U+FFFD rather than an error;
    // empty text gives 0 and so an empty string.
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}
