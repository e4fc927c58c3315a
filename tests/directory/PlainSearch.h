#pragma once

// The record search done the plain way: every loaded record, every criterion
// in turn, texts compared byte by byte through a hand-written folding table.
// What the scan must find; the differential test and the fuzz target hold
// the scan against it.

#include "directory/RecordSearch.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace plain {

// Lower case for the Latin and Cyrillic letters of Windows-1251, written
// out by hand: the upper-case byte and its lower-case partner.
inline constexpr std::pair<unsigned char, unsigned char> kCyrillicPairs[] = {
    {0x80, 0x90}, {0x81, 0x83}, {0x8A, 0x9A}, {0x8C, 0x9C}, {0x8D, 0x9D}, {0x8E, 0x9E}, {0x8F, 0x9F},
    {0xA1, 0xA2}, {0xA3, 0xBC}, {0xA5, 0xB4}, {0xA8, 0xB8}, {0xAA, 0xBA}, {0xAF, 0xBF}, {0xB2, 0xB3},
    {0xBD, 0xBE},
};
inline constexpr unsigned char kYo = 0xB8, kCapitalYo = 0xA8, kYe = 0xE5, kCapitalYe = 0xC5;

using Fold = std::array<unsigned char, 256>;

inline Fold MakeFold(bool ignoreCase, bool yoAsYe)
{
    Fold fold;
    for (int b = 0; b < 256; ++b)
        fold[b] = static_cast<unsigned char>(b);
    if (yoAsYe) {
        fold[kYo] = kYe;
        fold[kCapitalYo] = kCapitalYe;
    }
    if (ignoreCase) {
        for (int b = 'A'; b <= 'Z'; ++b)
            fold[b] = static_cast<unsigned char>(b + 0x20);
        for (int b = 0xC0; b <= 0xDF; ++b)
            fold[b] = static_cast<unsigned char>(b + 0x20);
        for (auto [upper, lower] : kCyrillicPairs)
            fold[upper] = lower;
        if (yoAsYe)
            fold[kCapitalYo] = fold[kYo] = kYe;
    }
    return fold;
}

inline bool SameAt(std::string_view text, std::size_t at, std::string_view part, const Fold& fold)
{
    for (std::size_t i = 0; i < part.size(); ++i)
        if (fold[static_cast<unsigned char>(text[at + i])] != fold[static_cast<unsigned char>(part[i])])
            return false;
    return true;
}

// Exact: the whole text. Similar: anywhere in it, the empty text everywhere.
inline bool TextMeets(std::string_view text, std::string_view criterion, bool similar, const Fold& fold)
{
    if (!similar)
        return text.size() == criterion.size() && SameAt(text, 0, criterion, fold);
    for (std::size_t at = 0; at + criterion.size() <= text.size(); ++at)
        if (SameAt(text, at, criterion, fold))
            return true;
    return false;
}

// The indices of the records among [first, last) that meet all six
// criteria, in file order.
inline std::vector<std::uint16_t> Search(const SearchCriteria& criteria, const RecordTable& records,
                                         const StreetTable& streets, std::size_t first = 0,
                                         std::size_t last = kRecordCount)
{
    const Fold fold = MakeFold(criteria.ignoreCase, criteria.yoAsYe);
    // The wildcards are known before the first record: only the other texts are tested.
    std::vector<std::pair<TextField, const std::string*>> tests;
    for (const auto& test : {std::pair{TextField::phone, &criteria.phoneText}, std::pair{TextField::name, &criteria.nameText},
                             std::pair{TextField::house, &criteria.houseText},
                             std::pair{TextField::building, &criteria.buildingText}})
        if (!IsWildcard(*test.second))
            tests.push_back(test);
    const bool anyApartment = IsWildcard(criteria.apartmentText);
    const bool anyStreet = IsWildcard(criteria.streetText);
    std::vector<std::uint16_t> hits;
    for (std::size_t i = first; i < std::min(last, records.loadedCount()); ++i) {
        bool meets = true;
        for (const auto& [field, text] : tests)
            meets = meets && TextMeets(records.text(field, i), *text, criteria.similar, fold);
        if (meets && !anyApartment) {
            char digits[8];  // "%u"
            const char* end = std::to_chars(digits, digits + sizeof digits, records.apartment(i)).ptr;
            meets = TextMeets(std::string_view(digits, static_cast<std::size_t>(end - digits)),
                              criteria.apartmentText, criteria.similar, fold);
        }
        if (meets && !anyStreet) {
            const std::uint16_t street = records.streetIndex(i);
            meets = street < kStreetCount && TextMeets(streets.names[street], criteria.streetText, false, fold);
        }
        if (meets)
            hits.push_back(static_cast<std::uint16_t>(i));
    }
    return hits;
}

}  // namespace plain
