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
    static const std::array<std::uint32_t, 256> weights = [] {
        std::array<std::uint32_t, 256> table{};
        for (std::size_t b = 0; b < table.size(); ++b) {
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
        return w[static_cast<unsigned char>(x)] < w[static_cast<unsigned char>(y)];
    });
}

// The phone's digits as a number: leading zeros dropped, a longer number the larger.
std::string DigitKey(std::string_view phone)
{
    std::string digits;
    for (char c : phone)
        if (c >= '0' && c <= '9' && !(digits.empty() && c == '0'))
            digits += c;
    return digits;
}

bool NumericallyBefore(const std::string& a, const std::string& b) noexcept
{
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

// places[r]: how many distinct keys come before record r's.
template <class Before>
std::vector<std::uint16_t> Places(std::size_t count, const Before& before)
{
    std::vector<std::uint16_t> order(count);
    std::iota(order.begin(), order.end(), std::uint16_t{0});
    std::stable_sort(order.begin(), order.end(), before);
    std::vector<std::uint16_t> places(count);
    std::uint16_t place = 0;
    for (std::size_t i = 0; i < order.size(); ++i) {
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
    const std::size_t count = RecordTable::capacity();
    places_[kNameColumn] = Places(count, [&](std::uint16_t a, std::uint16_t b) {
        return AlphabeticallyBefore(records.text(TextField::name, a), records.text(TextField::name, b));
    });
    std::vector<std::string> keys(count);
    for (std::size_t r = 0; r < count; ++r)
        keys[r] = DigitKey(records.text(TextField::phone, r));
    places_[kPhoneColumn] =
        Places(count, [&](std::uint16_t a, std::uint16_t b) { return NumericallyBefore(keys[a], keys[b]); });
    for (std::size_t r = 0; r < count; ++r)
        keys[r] = r < records.loadedCount() ? ComposeAddress(directory, r) : std::string();
    places_[kAddressColumn] =
        Places(count, [&](std::uint16_t a, std::uint16_t b) { return AlphabeticallyBefore(keys[a], keys[b]); });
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
    for (const std::uint16_t r : entries)
        keyed.push_back({column == kPhoneColumn     ? DigitKey(records.text(TextField::phone, r))
                         : column == kAddressColumn ? ComposeAddress(directory, r)
                                                    : std::string(records.text(TextField::name, r)),
                         r});
    std::stable_sort(keyed.begin(), keyed.end(), [&](const Keyed& a, const Keyed& b) {
        const bool before = column == kPhoneColumn ? NumericallyBefore(a.key, b.key) : AlphabeticallyBefore(a.key, b.key);
        const bool after = column == kPhoneColumn ? NumericallyBefore(b.key, a.key) : AlphabeticallyBefore(b.key, a.key);
        return before || (!after && a.index < b.index);
    });
    for (std::size_t i = 0; i < keyed.size(); ++i)
        entries[i] = keyed[i].index;
}

void SortKeys::sort(std::span<std::uint16_t> entries, int column, bool ascending) const
{
    if (!made() || column < kNameColumn || column > kAddressColumn)
        return;
    const std::vector<std::uint16_t>& place = places_[static_cast<std::size_t>(column)];
    std::sort(entries.begin(), entries.end(), [&](std::uint16_t a, std::uint16_t b) {
        if (place[a] != place[b])
            return ascending ? place[a] < place[b] : place[a] > place[b];
        return a < b;
    });
}
