#pragma once

#include <optional>
#include <string>
#include <string_view>

// The one crossing between the directory's Windows-1251 texts and the
// window system's UTF-16, over the core's code page table.
std::wstring Cp1251ToWide(std::string_view text);
// Nothing when the text holds a character that Windows-1251 has no byte for
// (or a broken surrogate pair).
std::optional<std::string> WideToCp1251(std::wstring_view text);

// The core's messages (UTF-8) for a box.
std::wstring Utf8ToWide(std::string_view text);
