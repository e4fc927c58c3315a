#pragma once

#include "directory/SubscriberRecord.h"

#include <array>
#include <cstdint>

// Which records the list shows: row r shows record entries[r].
struct ResultList {
    std::uint16_t count = 0;
    std::array<std::uint16_t, kRecordCount> entries{};

    void setIdentity() noexcept
    {
        for (std::size_t i = 0; i < entries.size(); ++i)
            entries[i] = static_cast<std::uint16_t>(i);
    }
};
