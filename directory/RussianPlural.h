#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// A noun's three forms after a number, as Russian agrees them:
// 1, 21, 101 запись; 2–4, 22–24 записи; 0, 5–20, 25–30, 111–114 записей.
struct NounForms {
    std::string_view one;   // "запись", "байт"
    std::string_view few;   // "записи", "байта"
    std::string_view many;  // "записей", "байтов"
};

std::string_view NounAfter(std::uint64_t count, const NounForms& noun) noexcept;

// "4 записи", "23 байта", "11 байтов".
std::string CountOf(std::uint64_t count, const NounForms& noun);

inline constexpr NounForms kRecordNoun{"запись", "записи", "записей"};
inline constexpr NounForms kByteNoun{"байт", "байта", "байтов"};
inline constexpr NounForms kUtf16UnitNoun{"знак UTF-16", "знака UTF-16", "знаков UTF-16"};
