#include "directory/TextFold.h"

unsigned char FoldLetter(unsigned char byte) noexcept
{
    if (byte >= 'A' && byte <= 'Z')
        return static_cast<unsigned char>(byte + ('a' - 'A'));
    if (byte >= 0xC0 && byte <= 0xDF)  // А..Я
        return static_cast<unsigned char>(byte + 0x20);
    if (byte == 0xA8 || byte == 0xB8)  // Ё, ё
        return 0xE5;                   // е
    return byte;
}

std::string FoldText(std::string_view cp1251)
{
    std::string folded(cp1251);
    for (char& c : folded)
        c = static_cast<char>(FoldLetter(static_cast<unsigned char>(c)));
    return folded;
}
