/*
 * Folds a copy of the text byte by byte, keeping its length.
 */
#include "directory/TextFold.h"

std::string FoldText(std::string_view cp1251)
{
    std::string folded(cp1251);
    for (char& c : folded)
        c = static_cast<char>(FoldLetter(static_cast<unsigned char>(c)));
    return folded;
}
