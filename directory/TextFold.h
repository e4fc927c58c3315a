#pragma once

#include <array>
#include <string>
#include <string_view>

// Letter case and ё folded away, Windows-1251 bytes: what the forgiving
// search compares. Capital Latin and Cyrillic letters become small ones,
// ё and Ё become е. Any other byte stays.
constexpr unsigned char FoldByte(unsigned char byte) noexcept
{
    if (byte >= 'A' && byte <= 'Z')
        return static_cast<unsigned char>(byte + ('a' - 'A'));
    if (byte >= 0xC0 && byte <= 0xDF)  // А..Я
        return static_cast<unsigned char>(byte + 0x20);
    if (byte == 0xA8 || byte == 0xB8)  // Ё, ё
        return 0xE5;                   // е
    return byte;
}

// A table, since the index folds every byte of every name.
inline constexpr std::array<unsigned char, 256> kFoldTable = [] {
    std::array<unsigned char, 256> table{};
    for (unsigned b = 0; b < 256; ++b)
        table[b] = FoldByte(static_cast<unsigned char>(b));
    return table;
}();

inline unsigned char FoldLetter(unsigned char byte) noexcept { return kFoldTable[byte]; }
std::string FoldText(std::string_view cp1251);

// After folding: a small Latin or Cyrillic letter.
inline bool IsFoldedLetter(unsigned char byte) noexcept
{
    return (byte >= 'a' && byte <= 'z') || byte >= 0xE0;
}
inline bool IsDigit(unsigned char byte) noexcept { return byte >= '0' && byte <= '9'; }
inline bool IsWordByte(unsigned char byte) noexcept { return IsFoldedLetter(byte) || IsDigit(byte); }
