#pragma once

#include <string>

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
