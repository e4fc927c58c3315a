#pragma once

#include "directory/RecordTable.h"
#include "directory/StreetTable.h"
#include "directory/TextFold.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Calls take(word) for each word of a folded text: a run of letters or a
// run of digits. Everything else (blanks, hyphens, quotes, №) parts words,
// so that «Римский-Корсаков» is two words and «Школа №12» is «школа», «12».
template <typename Take>
void ForEachWord(std::string_view folded, Take&& take);

// The distinct folded words of the names and the street names, and where
// each stands: the forgiving search compares a query's word with each
// distinct word once, not with every record.
class WordIndex {
public:
    void build(const RecordTable& records, const StreetTable& streets);

    std::size_t wordCount() const noexcept { return wordEnds_.size(); }
    std::string_view word(std::uint32_t id) const noexcept;

    // A record's name words, in the name's order; a street's words likewise.
    std::span<const std::uint32_t> nameWords(std::size_t record) const noexcept;
    std::span<const std::uint32_t> streetWords(std::size_t street) const noexcept;
    // The records whose name holds a word; the streets whose name does; the
    // records of a street.
    std::span<const std::uint16_t> recordsNaming(std::uint32_t word) const noexcept;
    std::span<const std::uint16_t> streetsNaming(std::uint32_t word) const noexcept;
    std::span<const std::uint16_t> recordsOn(std::size_t street) const noexcept;

    std::size_t recordCount() const noexcept { return nameStarts_.empty() ? 0 : nameStarts_.size() - 1; }
    // The most words any one record has in its name and its street together.
    std::size_t mostWords() const noexcept { return mostWords_; }
    std::size_t memoryBytes() const noexcept;

private:
    // Lists of lists, each a flat array and where each list starts.
    template <typename T>
    struct Lists {
        std::vector<std::uint32_t> starts{0};
        std::vector<T> items;
        std::span<const T> at(std::size_t i) const noexcept
        {
            if (i + 1 >= starts.size())
                return {};
            return {items.data() + starts[i], items.data() + starts[i + 1]};
        }
        std::size_t bytes() const noexcept { return starts.capacity() * 4 + items.capacity() * sizeof(T); }
    };

    void FillRecordsByWord();
    void FillRecordsByStreet(const RecordTable& records, std::size_t streetCount);

    std::string words_;                    // the distinct words end to end
    std::vector<std::uint32_t> wordEnds_;  // one past each word's last byte
    std::vector<std::uint32_t> nameStarts_;
    std::vector<std::uint32_t> nameIds_;
    Lists<std::uint32_t> streetIds_;
    Lists<std::uint16_t> recordsByWord_;
    Lists<std::uint16_t> streetsByWord_;
    Lists<std::uint16_t> recordsByStreet_;
    std::size_t mostWords_ = 0;
};

template <typename Take>
void ForEachWord(std::string_view folded, Take&& take)
{
    std::size_t i = 0;
    while (i < folded.size()) {
        while (i < folded.size() && !IsWordByte(static_cast<unsigned char>(folded[i])))
            ++i;
        const std::size_t begin = i;
        const bool digits = i < folded.size() && IsDigit(static_cast<unsigned char>(folded[i]));
        while (i < folded.size() && IsWordByte(static_cast<unsigned char>(folded[i])) &&
               IsDigit(static_cast<unsigned char>(folded[i])) == digits)
            ++i;
        if (i > begin)
            take(folded.substr(begin, i - begin));
    }
}
