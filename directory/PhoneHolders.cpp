/*
 * Builds the bit set in two passes over the phone column: one searches the raw bytes for the
 * digits, the other asks PhoneCost about each phone that has a non-digit byte.
 */
#include "directory/PhoneHolders.h"

#include "directory/SimdScan.h"
#include "directory/WordMatch.h"

#include <algorithm>

// A phone of digits alone holds them where they occur in the column; a
// phone with other bytes is asked on its own.
std::vector<std::uint64_t> PhoneHolders(const RecordTable& records, std::string_view digits)
{
    const std::size_t loaded = records.loadedCount();
    std::vector<std::uint64_t> bits((loaded + 63) / 64, 0);
    if (loaded == 0 || digits.empty())
        return bits;
    const auto ends = records.textEnds(TextField::phone);
    const std::string_view column(records.columnData(TextField::phone), ends[loaded - 1]);
    // An end is one past its record's text: with ends 6, 6, 12, byte 6 falls to record 2, past the
    // empty record 1. Searching from the last record found needs positions that never go back.
    const auto recordAt = [&](std::size_t at, std::size_t from) {
        return static_cast<std::size_t>(std::upper_bound(ends.begin() + static_cast<std::ptrdiff_t>(from),
                                                         ends.begin() + static_cast<std::ptrdiff_t>(loaded), at) -
                                        ends.begin());
    };
    std::size_t r = 0;
    ForEachOccurrence(column, digits, [&](std::size_t at) {
        r = recordAt(at, r);
        if (at + digits.size() > ends[r])
            return at + 1;  // runs on into the next phone
        bits[r >> 6] |= std::uint64_t{1} << (r & 63);
        return static_cast<std::size_t>(ends[r]);
    });
    // No record has the index loaded, so the first one met is not taken for a repeat.
    std::size_t last = loaded;
    r = 0;
    ForEachNonDigit(column, [&](std::size_t at) {
        r = recordAt(at, r);
        if (r == last)
            return;
        last = r;
        if (PhoneCost(records.text(TextField::phone, r), digits) != match_cost::kNone)
            bits[r >> 6] |= std::uint64_t{1} << (r & 63);
    });
    return bits;
}
