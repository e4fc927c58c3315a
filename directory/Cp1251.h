#pragma once

#include <string>
#include <string_view>

// Windows-1251 <-> Unicode. A character that Windows-1251 cannot hold becomes
// '?' where the caller asks for a lossy conversion. The byte 0x98, which has
// no character, stands for U+0098 both ways, so no byte string is lost.
char32_t Cp1251ToCodePoint(unsigned char byte) noexcept;
// The small letter of a capital one that Windows-1251 holds (Latin and
// Cyrillic, Ё included); any other code point as it is. The search's letter
// case option and the list's alphabetical order both fold through it.
char32_t LowerCase(char32_t c) noexcept;
bool CodePointToCp1251(char32_t codePoint, char& byte) noexcept;  // false: no 1251 form

// One '?' for each code point without a 1251 form, and for each lone surrogate.
std::string Utf16ToCp1251Lossy(std::u16string_view text);
void AppendUtf16AsCp1251Lossy(std::u16string_view text, std::string& out);
std::u16string Cp1251ToUtf16(std::string_view text);

std::string Cp1251ToUtf8(std::string_view text);
// False, with out untouched, when the text is not UTF-8 or holds a character
// without a Windows-1251 form.
bool Utf8ToCp1251(std::string_view text, std::string& out);
