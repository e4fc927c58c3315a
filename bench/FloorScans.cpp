/*
 * Gives the searches a lower bound to be compared with: how long it takes merely to pass over the
 * bytes a search has to look at. FieldBuffers copies the fields out of the record table once, and
 * FloorPass then scans the buffers its criteria name and adds up the counts. DescribeFloor makes
 * the same wildcard tests, so the two must be changed together.
 */
#include "bench/FloorScans.h"

#include "directory/RecordSearch.h"

#include <cstring>
#include <numeric>

FieldBuffers::FieldBuffers(const RecordTable& records) : streetIndices_(records.loadedCount())
{
    for (std::size_t i = 0; i < records.loadedCount(); ++i) {
        // With nothing between records a match may straddle two of them: phones "12" and "34" hold
        // one "23". The count is therefore of occurrences, not of records found.
        for (std::size_t f = 0; f < kTextFieldCount; ++f)
            texts_[f] += records.text(static_cast<TextField>(f), i);
        apartments_ += std::to_string(records.apartment(i));
        streetIndices_[i] = records.streetIndex(i);
    }
}

std::size_t CountOccurrences(std::string_view haystack, std::string_view needle) noexcept
{
    // memmem finds an empty needle without moving on, which would keep the loop below running for
    // ever.
    if (needle.empty())
        return haystack.size() + 1;
    std::size_t count = 0;
    const char* at = haystack.data();
    const char* end = haystack.data() + haystack.size();
    while (const void* found = memmem(at, static_cast<std::size_t>(end - at), needle.data(), needle.size())) {
        ++count;
        // Going on behind the match counts without overlap: "aa" occurs twice in "aaaa" and once
        // in "aaa".
        at = static_cast<const char*>(found) + needle.size();
    }
    return count;
}

namespace {

std::size_t CountStreet(std::string_view streetText, const FieldBuffers& fields, const StreetTable& streets)
{
    // Several table entries may carry the same name, so matches are collected for the whole table.
    bool matches[kStreetCount] = {};
    std::size_t matchCount = 0;
    std::uint16_t only = 0;
    for (std::size_t s = 0; s < kStreetCount; ++s) {
        if (streets.names[s] == streetText) {
            matches[s] = true;
            ++matchCount;
            only = static_cast<std::uint16_t>(s);
        }
    }
    const auto& indices = fields.streetIndices();
    if (matchCount == 0)
        return 0;
    std::size_t count = 0;
    // A single match needs one comparison per record and no table lookup.
    if (matchCount == 1) {
        for (std::uint16_t index : indices)
            count += index == only;
        return count;
    }
    for (std::uint16_t index : indices)
        count += index < kStreetCount && matches[index];
    return count;
}

}  // namespace

std::size_t FloorPass(const SearchCriteria& criteria, const FieldBuffers& fields, const StreetTable& streets,
                      ResultList& results) noexcept
{
    std::size_t count = 0;
    bool touched = false;
    auto pass = [&](std::string_view bytes, const std::string& text) {
        if (IsWildcard(text))
            return;
        // Notes that a criterion was given, not that it matched, so a scan with no hits does not
        // fall into the all-wildcards branch.
        touched = true;
        count += CountOccurrences(bytes, text);
    };
    pass(fields.bytes(TextField::phone), criteria.phoneText);
    pass(fields.bytes(TextField::name), criteria.nameText);
    pass(fields.bytes(TextField::house), criteria.houseText);
    pass(fields.bytes(TextField::building), criteria.buildingText);
    pass(fields.apartmentBytes(), criteria.apartmentText);
    if (!IsWildcard(criteria.streetText)) {
        touched = true;
        count += CountStreet(criteria.streetText, fields, streets);
    }
    if (!touched) {
        std::iota(results.entries.begin(), results.entries.end(), std::uint16_t{0});
        results.count = static_cast<std::uint16_t>(results.entries.size());
        count = results.entries.size();
    }
    return count;
}

std::string DescribeFloor(const SearchCriteria& criteria)
{
    std::string passes;
    auto add = [&](const std::string& text, const char* pass) {
        if (IsWildcard(text))
            return;
        passes += passes.empty() ? "" : " + ";
        passes += pass;
    };
    add(criteria.phoneText, "memmem over the phones");
    add(criteria.nameText, "memmem over the names");
    add(criteria.houseText, "memmem over the houses");
    add(criteria.buildingText, "memmem over the buildings");
    add(criteria.apartmentText, "memmem over the apartment numbers");
    add(criteria.streetText, "compare the street indices");
    return passes.empty() ? "write the 27135 indices" : passes;
}
