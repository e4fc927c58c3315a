#pragma once

#include "directory/Directory.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

// Each record's place in the order of each list column, made once per load:
// names in Russian alphabetical order (letter case ignored, ё right after
// е), addresses by street in that order and then by house, building and
// apartment with their numbers as numbers, phones by their digits as a
// number. Records whose keys
// are equal share a place, so that a sort keeps them in file order.
class SortKeys {
public:
    void make(DirectoryView directory);
    bool made() const noexcept { return !places_[0].empty(); }

    // Sorts record indices by a column (0 name, 1 phone, 2 address), either
    // way; equal keys stay in ascending record order both ways.
    void sort(std::span<std::uint16_t> entries, int column, bool ascending) const;

private:
    std::array<std::vector<std::uint16_t>, 3> places_;  // [column][record]
};

// The same order for a few records, without the keys of all: sorts record
// indices by a column (0 name, 1 phone, 2 address) ascending, equal keys in
// ascending record order (kesto-cli's --sort).
void SortEntries(DirectoryView directory, std::span<std::uint16_t> entries, int column);

// The weight of a Windows-1251 byte in the alphabetical order: capital and
// small letters weigh the same; ё and Ё come right after е.
std::uint32_t CollationWeight(unsigned char byte) noexcept;
