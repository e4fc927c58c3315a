#pragma once

#include <string>
#include <string_view>

// Letter case and ё folded away, Windows-1251 bytes: what the forgiving
// search compares. Capital Latin and Cyrillic letters become small ones,
// ё and Ё become е. Any other byte stays.
unsigned char FoldLetter(unsigned char byte) noexcept;
std::string FoldText(std::string_view cp1251);

// After folding: a small Latin or Cyrillic letter, or a digit.
inline bool IsFoldedLetter(unsigned char byte) noexcept
{
    return (byte >= 'a' && byte <= 'z') || byte >= 0xE0;
}
inline bool IsDigit(unsigned char byte) noexcept { return byte >= '0' && byte <= '9'; }
inline bool IsWordByte(unsigned char byte) noexcept { return IsFoldedLetter(byte) || IsDigit(byte); }
