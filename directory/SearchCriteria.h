#pragma once

#include "directory/StreetTable.h"

#include <iterator>
#include <string>
#include <string_view>
#include <vector>

// The six criterion texts of one search, Windows-1251, used unaltered.
// A text that is exactly "*" is the wildcard.
struct SearchCriteria {
    std::string nameText = "*";
    std::string phoneText = "*";
    std::string streetText = "*";
    std::string houseText = "*";
    std::string buildingText = "*";
    std::string apartmentText = "*";
    bool similar = true;

    // Off unless asked for: kesto-cli's --ignore-case and --yo, the window's options.
    bool ignoreCase = false;  // Cyrillic and Latin letters, Ё/ё included
    bool yoAsYe = false;      // ё counts as е, Ё as Е
};

// What a criterion's drop-down offers beside the wildcard.
enum class CriterionChoices { wildcardOnly, streetNames, buildingNumbers };

// One criterion, everywhere it is asked for: the window's box and kesto-cli's
// option both come from this row.
struct Criterion {
    std::string SearchCriteria::*text;
    std::string_view option;  // kesto-cli search's, "--phone"
    std::string_view label;   // the line kesto-cli search --help gives it, UTF-8
    CriterionChoices choices;
};

// In the order kesto-cli's help lists them.
inline constexpr Criterion kCriteria[] = {
    {&SearchCriteria::phoneText, "--phone", "телефон", CriterionChoices::wildcardOnly},
    {&SearchCriteria::nameText, "--name", "Ф.И.О. или название", CriterionChoices::wildcardOnly},
    {&SearchCriteria::streetText, "--street", "улица: название целиком (-i и --yo — и здесь)", CriterionChoices::streetNames},
    {&SearchCriteria::houseText, "--house", "дом", CriterionChoices::wildcardOnly},
    {&SearchCriteria::buildingText, "--building", "корпус", CriterionChoices::buildingNumbers},
    {&SearchCriteria::apartmentText, "--apartment", "квартира (запись без квартиры — «0»)",
     CriterionChoices::wildcardOnly},
};
inline constexpr std::size_t kCriterionCount = std::size(kCriteria);

// The drop-down's texts after the wildcard, Windows-1251: the street names in
// table order, or the buildings 1 to 9.
inline std::vector<std::string> ChoicesOf(const Criterion& criterion, const StreetTable& streets)
{
    switch (criterion.choices) {
    case CriterionChoices::wildcardOnly: return {};
    case CriterionChoices::streetNames: return {streets.names.begin(), streets.names.end()};
    case CriterionChoices::buildingNumbers: return {"1", "2", "3", "4", "5", "6", "7", "8", "9"};
    }
    return {};
}
