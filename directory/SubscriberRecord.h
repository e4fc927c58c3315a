#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The directory's fixed sizes: no file stores them.
inline constexpr std::size_t kRecordCount = 27135;
inline constexpr std::size_t kStreetCount = 91;

// One directory entry, fields in file order. Texts are Windows-1251 bytes.
struct SubscriberRecord {
    std::uint16_t streetIndex = 0;
    std::string house;
    std::string houseSuffix;
    std::string building;  // "0" means no building
    std::uint16_t apartment = 0;  // 0 means no apartment
    std::string phone;
    std::string name;
};
