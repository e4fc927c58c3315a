#pragma once

#include "directory/SubscriberRecord.h"

#include <array>
#include <string>
#include <string_view>

// The street names, entry i for streetIndex i.
struct StreetTable {
    std::array<std::string, kStreetCount> names;

    // An index outside the table has no name: it yields the empty text.
    std::string_view nameAt(std::uint16_t streetIndex) const noexcept
    {
        return streetIndex < names.size() ? std::string_view(names[streetIndex]) : std::string_view();
    }
};
