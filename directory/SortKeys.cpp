/*
 * Orders directory records by name, phone or address, in two ways. SortKeys::make sorts all record
 * indices once per column and keeps just each record's place, so that SortKeys::sort later
 * compares small integers and reads no text; until make has run, sort changes nothing. SortEntries
 * needs no such places: it builds a text key for each entry it is given and sorts those. The
 * alphabetical comparisons of both go through one table of byte weights.
 */
#include "directory/SortKeys.h"

#include "directory/Cp1251.h"
#include "directory/RowText.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <string_view>

namespace {

const std::array<std::uint32_t, 256>& Weights()
{
    // Built on the first call and kept, so that a comparison costs only table lookups.
    static const std::array<std::uint32_t, 256> weights = [] {
        std::array<std::uint32_t, 256> table{};
        for (std::size_t b = 0; b < table.size(); ++b) {
            // Doubling leaves an odd number free between neighbours: е weighs 2154, ё 2155 and ж
            // 2156.
            const char32_t c = LowerCase(Cp1251ToCodePoint(static_cast<unsigned char>(b)));
            // Every code point at twice its value; ё between е and ж.
            table[b] = c == 0x0451 ? 0x0435 * 2 + 1 : static_cast<std::uint32_t>(c) * 2;
        }
        return table;
    }();
    return weights;
}

bool AlphabeticallyBefore(std::string_view a, std::string_view b) noexcept
{
    const auto& w = Weights();
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [&](char x, char y) {
        // The cast matters where char is signed: a Cyrillic byte such as 0xE5 would otherwise be a
        // negative index.
        return w[static_cast<unsigned char>(x)] < w[static_cast<unsigned char>(y)];
    });
}

// Alphabetical order, three ways: below 0 when a comes first.
int CompareAlphabetically(std::string_view a, std::string_view b) noexcept
{
    const auto& w = Weights();
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const std::uint32_t x = w[static_cast<unsigned char>(a[i])];
        const std::uint32_t y = w[static_cast<unsigned char>(b[i])];
        if (x != y)
            return x < y ? -1 : 1;
    }
    // No difference in the common part: the shorter text comes first.
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

bool IsDigit(char c) noexcept
{
    return c >= '0' && c <= '9';
}

// Runs of digits compared as numbers, the rest alphabetically: "2" before
// "10", "1" before "1/3" before "10".
int CompareNaturally(std::string_view a, std::string_view b) noexcept
{
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            // Zeros are skipped so that the lengths compared below are those of the numbers: "007"
            // and "7" both leave "7", and a run of zeros leaves an empty text, below any other
            // number.
            while (i < a.size() && a[i] == '0')
                ++i;
            while (j < b.size() && b[j] == '0')
                ++j;
            const std::size_t startA = i, startB = j;
            while (i < a.size() && IsDigit(a[i]))
                ++i;
            while (j < b.size() && IsDigit(b[j]))
                ++j;
            const std::string_view x = a.substr(startA, i - startA), y = b.substr(startB, j - startB);
            if (x.size() != y.size())
                return x.size() < y.size() ? -1 : 1;
            // At equal length the order of the digits is the order of the numbers, so no run is
            // converted and none can overflow.
            if (const int order = x.compare(y); order != 0)
                return order < 0 ? -1 : 1;
            continue;
        }
        if (const int order = CompareAlphabetically(a.substr(i, 1), b.substr(j, 1)); order != 0)
            return order;
        ++i;
        ++j;
    }
    // The text with bytes left is the later one: "1" against "1/3" gives 0 - 1 = -1.
    return (i < a.size()) - (j < b.size());
}

// An address by its parts: the street alphabetically, then the house, its
// suffix, the building and the apartment, numbers as numbers. Records not
// loaded come first, as empty addresses.
bool AddressBefore(DirectoryView directory, std::size_t a, std::size_t b) noexcept
{
    const RecordTable& records = directory.records;
    const bool loadedA = a < records.loadedCount(), loadedB = b < records.loadedCount();
    // Settled before any field is read: two records not loaded are equal, and in a mixed pair the
    // one not loaded comes first.
    if (loadedA != loadedB || !loadedA)
        return loadedB && !loadedA;
    // A street index outside the table has the empty name, so such records lead the loaded ones.
    if (const int order = CompareAlphabetically(directory.streets.nameAt(records.streetIndex(a)),
                                                directory.streets.nameAt(records.streetIndex(b)));
        order != 0)
        return order < 0;
    for (const TextField field : {TextField::house, TextField::houseSuffix, TextField::building})
        if (const int order = CompareNaturally(records.text(field, a), records.text(field, b)); order != 0)
            return order < 0;
    return records.apartment(a) < records.apartment(b);
}

// The phone's digits as a number: leading zeros dropped, a longer number the larger.
std::string DigitKey(std::string_view phone)
{
    std::string digits;
    // A zero is dropped only while the key is still empty: "012-30" becomes "1230". A phone with
    // no digit above zero gets the empty key, which sorts first.
    for (char c : phone)
        if (c >= '0' && c <= '9' && !(digits.empty() && c == '0'))
            digits += c;
    return digits;
}

// Needs keys without leading zeros, as DigitKey makes them: then the longer is the larger, "99"
// before "100", and keys of one length compare as text.
bool NumericallyBefore(const std::string& a, const std::string& b) noexcept
{
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

// places[r]: how many distinct keys come before record r's.
template <class Before>
std::vector<std::uint16_t> Places(std::size_t count, const Before& before)
{
    // Indices and places are 16 bits wide, so count may be at most 65536.
    std::vector<std::uint16_t> order(count);
    std::iota(order.begin(), order.end(), std::uint16_t{0});
    std::stable_sort(order.begin(), order.end(), before);
    std::vector<std::uint16_t> places(count);
    std::uint16_t place = 0;
    for (std::size_t i = 0; i < order.size(); ++i) {
        // Sorted neighbours are equal unless the first is before the second, so the place moves on
        // only at a new key: the names B, A, B sort as records 1, 0, 2 and get the places 1, 0, 1.
        if (i != 0 && before(order[i - 1], order[i]))
            ++place;
        places[order[i]] = place;
    }
    return places;
}

}  // namespace

std::uint32_t CollationWeight(unsigned char byte) noexcept
{
    return Weights()[byte];
}

void SortKeys::make(DirectoryView directory)
{
    const RecordTable& records = directory.records;
    // The whole capacity, not the loaded count, so that each index below it has a place.
    const std::size_t count = RecordTable::capacity();
    places_[kNameColumn] = Places(count, [&](std::uint16_t a, std::uint16_t b) {
        return AlphabeticallyBefore(records.text(TextField::name, a), records.text(TextField::name, b));
    });
    // The digit keys are made once up front, since the sort compares each record many times.
    std::vector<std::string> keys(count);
    for (std::size_t r = 0; r < count; ++r)
        keys[r] = DigitKey(records.text(TextField::phone, r));
    places_[kPhoneColumn] =
        Places(count, [&](std::uint16_t a, std::uint16_t b) { return NumericallyBefore(keys[a], keys[b]); });
    places_[kAddressColumn] =
        Places(count, [&](std::uint16_t a, std::uint16_t b) { return AddressBefore(directory, a, b); });
}

void SortEntries(DirectoryView directory, std::span<std::uint16_t> entries, int column)
{
    const RecordTable& records = directory.records;
    struct Keyed {
        std::string key;
        std::uint16_t index;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(entries.size());
    // A column that is neither phone nor address falls to the name.
    for (const std::uint16_t r : entries)
        keyed.push_back({column == kPhoneColumn     ? DigitKey(records.text(TextField::phone, r))
                         : column == kAddressColumn ? ComposeAddress(directory, r)
                                                    : std::string(records.text(TextField::name, r)),
                         r});
    std::stable_sort(keyed.begin(), keyed.end(), [&](const Keyed& a, const Keyed& b) {
        const bool before = column == kPhoneColumn ? NumericallyBefore(a.key, b.key) : AlphabeticallyBefore(a.key, b.key);
        const bool after = column == kPhoneColumn ? NumericallyBefore(b.key, a.key) : AlphabeticallyBefore(b.key, a.key);
        // Keys neither before nor after one another are equal and go by record index, whatever
        // order the entries came in.
        return before || (!after && a.index < b.index);
    });
    for (std::size_t i = 0; i < keyed.size(); ++i)
        entries[i] = keyed[i].index;
}

void SortKeys::sort(std::span<std::uint16_t> entries, int column, bool ascending) const
{
    // Without places, or for an unknown column, the entries stay in the order they came.
    if (!made() || column < kNameColumn || column > kAddressColumn)
        return;
    // The entries index this list unchecked, so each must be below the capacity make ran with.
    const std::vector<std::uint16_t>& place = places_[static_cast<std::size_t>(column)];
    std::sort(entries.begin(), entries.end(), [&](std::uint16_t a, std::uint16_t b) {
        if (place[a] != place[b])
            return ascending ? place[a] < place[b] : place[a] > place[b];
        // std::sort is not stable; this tie rule stands outside the choice of direction, so equal
        // keys ascend by record both ways.
        return a < b;
    });
}
