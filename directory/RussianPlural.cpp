/*
 * Picks the noun's form from the last two digits of the count.
 */
#include "directory/RussianPlural.h"

std::string_view NounAfter(std::uint64_t count, const NounForms& noun) noexcept
{
    const std::uint64_t lastTwo = count % 100;
    const std::uint64_t last = count % 10;
    // Tested before the last digit, which would mislead here: 112 takes many, though 122 takes
    // few.
    if (lastTwo >= 11 && lastTwo <= 14)
        return noun.many;
    if (last == 1)
        return noun.one;
    if (last >= 2 && last <= 4)
        return noun.few;
    return noun.many;
}

std::string CountOf(std::uint64_t count, const NounForms& noun)
{
    return std::to_string(count) + " " + std::string(NounAfter(count, noun));
}
