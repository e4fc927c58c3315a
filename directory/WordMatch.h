#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// What a forgiving match costs. An edit weighs most; the small penalties
// only order records that the edits leave equal.
namespace match_cost {
inline constexpr std::uint32_t kEdit = 10;
inline constexpr std::uint32_t kPrefix = 3;       // the query's word begins a longer word
inline constexpr std::uint32_t kInStreet = 1;     // met in the street, not in the name
inline constexpr std::uint32_t kPhoneEnd = 5;     // the phone ends with the digits
inline constexpr std::uint32_t kPhoneInside = 10; // the phone holds them
inline constexpr std::uint32_t kUnsaid = 1;       // the record has a letter, building or apartment the address left out
inline constexpr std::uint8_t kNone = 0xFF;       // no match
}  // namespace match_cost

// Edits a word of this many letters may carry: none below 4, 1 for 4 and 5, 2 from 6.
constexpr unsigned TypoBudget(std::size_t letters) noexcept
{
    return letters < 4 ? 0 : letters < 6 ? 1 : 2;
}

// The cost of a query's folded word against a record's folded word:
// equal 0, a prefix (3 letters or more) kPrefix, otherwise kEdit for each
// edit within the budget of the record's word; kNone beyond it. Numbers and single
// letters only ever match when equal.
std::uint8_t WordCost(std::string_view query, std::string_view word) noexcept;

// The cost of a phone against a query's digits: equal 0, ending with them
// kPhoneEnd, holding them kPhoneInside, else kNone. A phone's bytes other
// than digits are left out first.
std::uint32_t PhoneCost(std::string_view phone, std::string_view digits);

// Whether a query's digits (at most 5) are the record's apartment.
bool ApartmentIs(std::string_view digits, std::uint16_t apartment) noexcept;
// The digits a house number as stored begins with: what a query's house
// number must equal.
std::string_view HouseDigits(std::string_view house) noexcept;
