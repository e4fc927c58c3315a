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

class WordFilter;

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
    static constexpr std::size_t kUncounted = std::size_t{1} << 20;

    void build(const RecordTable& records, const StreetTable& streets);
    // For one query: every street word, but of the names only the words the
    // filter finds some term meets. Every other name word shares one id, of
    // a word that matches nothing, and has no list of records; a record with
    // no word met keeps no name words. With no name word to pass, the names are
    // not read and mostWords is only a bound.
    void build(const RecordTable& records, const StreetTable& streets, const WordFilter& names);
    // The streets alone: enough to take a query apart.
    void buildStreets(const StreetTable& streets);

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

    // The most words any one record has in its name and its street together
    // (kUncounted when the names were not read).
    std::size_t mostWords() const noexcept { return mostWords_; }
    std::size_t memoryBytes() const noexcept;

private:
    class Dictionary;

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

    void AddStreets(const StreetTable& streets, Dictionary& dictionary);
    void AddAllNames(const RecordTable& records, Dictionary& dictionary);
    void AddNames(const RecordTable& records, const WordFilter& names, Dictionary& dictionary);
    void Finish(const RecordTable& records, std::size_t streetCount);
    void FillRecordsByWord();
    void FillRecordsByStreet(const RecordTable& records, std::size_t streetCount);

    std::string words_;                    // the distinct words end to end
    std::vector<std::uint32_t> wordEnds_;  // one past each word's last byte
    std::vector<std::uint32_t> nameStarts_;
    std::vector<std::uint32_t> nameIds_;
    Lists<std::uint32_t> streetIds_;
    std::vector<std::pair<std::uint32_t, std::uint16_t>> streetOfWord_;  // while building
    Lists<std::uint16_t> recordsByWord_;
    Lists<std::uint16_t> streetsByWord_;
    Lists<std::uint16_t> recordsByStreet_;
    std::size_t mostWords_ = 0;
    std::size_t mostStreetWords_ = 0;
    std::uint32_t unlisted_ = 0xFFFFFFFF;  // the id of the words not passed, if any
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
