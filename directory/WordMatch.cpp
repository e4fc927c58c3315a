#include "directory/WordMatch.h"

#include "directory/EditDistance.h"
#include "directory/TextFold.h"

#include <algorithm>
#include <string>

std::uint8_t WordCost(std::string_view query, std::string_view word) noexcept
{
    using namespace match_cost;
    if (query == word)
        return 0;
    if (query.empty() || IsDigit(static_cast<unsigned char>(query[0])) || query.size() < 2)
        return kNone;
    std::uint32_t best = kNone;
    if (query.size() >= 3 && word.starts_with(query))
        best = kPrefix;
    // The directory's word sets the budget, so that two letters lost from
    // «Ильина» still find it, while «Ленина» is not «Нина» with two more.
    const unsigned budget = TypoBudget(word.size());
    if (budget > 0) {
        const unsigned edits = BoundedEditDistance(query, word, budget);
        if (edits <= budget)
            best = std::min(best, edits * kEdit);
    }
    return static_cast<std::uint8_t>(best);
}

namespace {

// A byte loop, not memcmp: the parts are a phone's few digits, and a
// phone query asks every phone.
bool HoldsAt(std::string_view text, std::size_t at, std::string_view part) noexcept
{
    for (std::size_t i = 0; i < part.size(); ++i)
        if (text[at + i] != part[i])
            return false;
    return true;
}

}  // namespace

// Called once for every phone of the directory by a phone query, so it
// takes no copy of a phone that is digits alone, as nearly all are.
std::uint32_t PhoneCost(std::string_view phone, std::string_view digits)
{
    std::string own;
    if (!std::all_of(phone.begin(), phone.end(), [](char c) { return IsDigit(static_cast<unsigned char>(c)); })) {
        for (char c : phone)
            if (IsDigit(static_cast<unsigned char>(c)))
                own += c;
        phone = own;
    }
    using namespace match_cost;
    const std::size_t n = digits.size();
    if (n == 0 || phone.size() < n)
        return kNone;
    const std::size_t last = phone.size() - n;
    if (HoldsAt(phone, last, digits))
        return last == 0 ? 0 : kPhoneEnd;
    for (std::size_t at = 0; at < last; ++at)
        if (phone[at] == digits[0] && HoldsAt(phone, at, digits))
            return kPhoneInside;
    return kNone;
}

bool ApartmentIs(std::string_view digits, std::uint16_t apartment) noexcept
{
    if (digits.empty() || digits.size() > 5)
        return false;
    unsigned value = 0;
    for (char c : digits)
        value = value * 10 + static_cast<unsigned>(c - '0');
    return value == apartment;
}

std::string_view HouseDigits(std::string_view house) noexcept
{
    std::size_t digits = 0;
    while (digits < house.size() && IsDigit(static_cast<unsigned char>(house[digits])))
        ++digits;
    return house.substr(0, digits);
}
