#pragma once

#include "directory/RecordTable.h"
#include "directory/ResultList.h"
#include "directory/SearchCriteria.h"
#include "directory/StreetTable.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A private copy of each field's texts for all records, laid end to end with
// nothing between them: the least a scan over a field can touch.
class FieldBuffers {
public:
    explicit FieldBuffers(const RecordTable& records);

    std::string_view bytes(TextField field) const noexcept { return texts_[static_cast<std::size_t>(field)]; }
    std::string_view apartmentBytes() const noexcept { return apartments_; }  // each number as "%u"
    const std::vector<std::uint16_t>& streetIndices() const noexcept { return streetIndices_; }

private:
    std::string texts_[kTextFieldCount];
    std::string apartments_;
    std::vector<std::uint16_t> streetIndices_;
};

// Occurrences of needle in haystack, by glibc memmem.
std::size_t CountOccurrences(std::string_view haystack, std::string_view needle) noexcept;

// The floor of a search: one memmem pass over the bytes of each field that a
// non-wildcard criterion touches (the street as one pass over the 16-bit
// street indices, after its name is looked up in the table), or, with all
// six wildcards, writing every record index. Returns what it counted.
std::size_t FloorPass(const SearchCriteria& criteria, const FieldBuffers& fields, const StreetTable& streets,
                      ResultList& results) noexcept;

// What FloorPass does for these criteria, in a few words.
std::string DescribeFloor(const SearchCriteria& criteria);
