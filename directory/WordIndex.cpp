#include "directory/WordIndex.h"

#include "directory/NameWords.h"
#include "directory/WordFilter.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace {

// Turns (key, value) pairs into lists by key, values in the order given.
template <typename Pairs, typename ListsT>
void FillLists(const Pairs& pairs, std::size_t keys, ListsT& lists)
{
    lists.starts.assign(keys + 1, 0);
    for (const auto& [key, value] : pairs)
        ++lists.starts[key + 1];
    for (std::size_t k = 0; k < keys; ++k)
        lists.starts[k + 1] += lists.starts[k];
    lists.items.resize(pairs.size());
    std::vector<std::uint32_t> next(lists.starts.begin(), lists.starts.end() - 1);
    for (const auto& [key, value] : pairs)
        lists.items[next[key]++] = value;
}

// FNV-1a, taken a byte at a time so that a word can be hashed as it is folded.
struct WordHash {
    static constexpr std::uint64_t Start = 1469598103934665603ull;
    static std::uint64_t Step(std::uint64_t h, unsigned char byte) noexcept { return (h ^ byte) * 1099511628211ull; }
    static std::size_t End(std::uint64_t h) noexcept { return static_cast<std::size_t>(h ^ (h >> 29)); }
    static std::size_t Of(std::string_view word) noexcept
    {
        std::uint64_t h = Start;
        for (char c : word)
            h = Step(h, static_cast<unsigned char>(c));
        return End(h);
    }
};

// What a byte is once folded, as ForEachWord parts words: a letter, a
// digit, or neither. A table, so that one pass folds, parts and hashes.
enum WordClass : unsigned char { kApart, kLetter, kDigit };
inline constexpr std::array<unsigned char, 256> kWordClassOf = [] {
    std::array<unsigned char, 256> table{};
    for (unsigned b = 0; b < 256; ++b) {
        const unsigned char f = FoldByte(static_cast<unsigned char>(b));
        const bool letter = (f >= 'a' && f <= 'z') || f >= 0xE0;
        table[b] = letter ? kLetter : (f >= '0' && f <= '9') ? kDigit : kApart;
    }
    return table;
}();

// Calls take(word, hash) for each word of a text not yet folded, as
// ForEachWord over its folded form would, with each word folded into
// buffer and hashed as WordHash hashes it.
template <typename Take>
void ForEachFoldedWord(std::string_view text, std::string& buffer, Take&& take)
{
    buffer.resize(text.size());
    char* const out = buffer.data();
    std::size_t begin = 0;
    unsigned char open = kApart;
    std::uint64_t h = WordHash::Start;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const unsigned char kind = kWordClassOf[byte];
        if (kind != open) {
            if (open != kApart)
                take(std::string_view(out + begin, i - begin), WordHash::End(h));
            open = kind;
            begin = i;
            h = WordHash::Start;
        }
        const unsigned char folded = FoldLetter(byte);
        out[i] = static_cast<char>(folded);
        h = WordHash::Step(h, folded);
    }
    if (open != kApart)
        take(std::string_view(out + begin, text.size() - begin), WordHash::End(h));
}

}  // namespace

// The distinct words met so far, found by an open-addressing table of
// their ids: no allocation for a word already known.
class WordIndex::Dictionary {
public:
    Dictionary() : slots_(4096, kEmpty) {}

    std::uint32_t idOf(std::string_view word, std::string& words, std::vector<std::uint32_t>& ends)
    {
        return idOf(word, WordHash::Of(word), words, ends);
    }

    // The same, with the word's hash already taken (WordHash over its bytes).
    std::uint32_t idOf(std::string_view word, std::size_t hash, std::string& words, std::vector<std::uint32_t>& ends)
    {
        std::size_t at = hash & (slots_.size() - 1);
        while (slots_[at] != kEmpty) {
            const std::uint32_t id = slots_[at];
            const std::uint32_t begin = id == 0 ? 0 : ends[id - 1];
            if (std::string_view(words).substr(begin, ends[id] - begin) == word)
                return id;
            at = (at + 1) & (slots_.size() - 1);
        }
        const auto id = static_cast<std::uint32_t>(ends.size());
        words += word;
        ends.push_back(static_cast<std::uint32_t>(words.size()));
        slots_[at] = id;
        if (ends.size() * 2 > slots_.size())
            grow(words, ends);
        return id;
    }

private:
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFF;

    void grow(const std::string& words, const std::vector<std::uint32_t>& ends)
    {
        slots_.assign(slots_.size() * 2, kEmpty);
        for (std::uint32_t id = 0; id < ends.size(); ++id) {
            const std::uint32_t begin = id == 0 ? 0 : ends[id - 1];
            std::size_t at = WordHash::Of(std::string_view(words).substr(begin, ends[id] - begin)) & (slots_.size() - 1);
            while (slots_[at] != kEmpty)
                at = (at + 1) & (slots_.size() - 1);
            slots_[at] = id;
        }
    }

    std::vector<std::uint32_t> slots_;
};

void WordIndex::build(const RecordTable& records, const StreetTable& streets)
{
    *this = WordIndex();
    Dictionary dictionary;
    AddStreets(streets, dictionary);
    AddAllNames(records, dictionary);
    Finish(records, streets.names.size());
}

void WordIndex::build(const RecordTable& records, const StreetTable& streets, const WordFilter& names)
{
    *this = WordIndex();
    Dictionary dictionary;
    AddStreets(streets, dictionary);
    AddNames(records, names, dictionary);
    Finish(records, streets.names.size());
}

void WordIndex::buildStreets(const StreetTable& streets)
{
    *this = WordIndex();
    Dictionary dictionary;
    AddStreets(streets, dictionary);
    FillLists(streetOfWord_, wordCount(), streetsByWord_);
    streetOfWord_ = {};
}

void WordIndex::AddStreets(const StreetTable& streets, Dictionary& dictionary)
{
    std::vector<std::pair<std::uint16_t, std::uint32_t>> wordOfStreet;
    for (std::size_t s = 0; s < streets.names.size(); ++s) {
        std::size_t count = 0;
        ForEachWord(FoldText(streets.names[s]), [&](std::string_view w) {
            const std::uint32_t id = dictionary.idOf(w, words_, wordEnds_);
            wordOfStreet.emplace_back(static_cast<std::uint16_t>(s), id);
            if (std::find(streetOfWord_.begin(), streetOfWord_.end(), std::pair(id, static_cast<std::uint16_t>(s))) ==
                streetOfWord_.end())
                streetOfWord_.emplace_back(id, static_cast<std::uint16_t>(s));
            ++count;
        });
        mostStreetWords_ = std::max(mostStreetWords_, count);
    }
    FillLists(wordOfStreet, streets.names.size(), streetIds_);
}

void WordIndex::AddAllNames(const RecordTable& records, Dictionary& dictionary)
{
    nameStarts_.reserve(records.loadedCount() + 1);
    nameStarts_.push_back(0);
    nameIds_.reserve(records.loadedCount() * 3);
    std::string folded;
    for (std::size_t r = 0; r < records.loadedCount(); ++r) {
        const std::size_t first = nameIds_.size();
        ForEachFoldedWord(records.text(TextField::name, r), folded, [&](std::string_view w, std::size_t hash) {
            nameIds_.push_back(dictionary.idOf(w, hash, words_, wordEnds_));
        });
        nameStarts_.push_back(static_cast<std::uint32_t>(nameIds_.size()));
        mostWords_ = std::max(mostWords_, nameIds_.size() - first);
    }
}

// One pass over the names, each word tried by the filter, cheaply and then
// exactly (a short word once for all its places); only the words some term
// meets are looked up, and only the records holding one keep their words.
void WordIndex::AddNames(const RecordTable& records, const WordFilter& names, Dictionary& dictionary)
{
    const std::size_t loaded = records.loadedCount();
    if (!names.passesAny()) {
        nameStarts_.assign(loaded + 1, 0);
        mostWords_ = kUncounted;
        return;
    }
    unlisted_ = dictionary.idOf(" ", words_, wordEnds_);  // never a word: blanks part words
    nameStarts_.reserve(loaded + 1);
    nameStarts_.push_back(0);
    const char* const column = records.columnData(TextField::name);
    const auto ends = records.textEnds(TextField::name);
    const std::size_t columnSize = loaded == 0 ? 0 : ends[loaded - 1];
    std::string folded;
    std::size_t seen = 0;  // the record's words so far
    bool listed = false;   // whether the record keeps its words
    // A word's id, or unlisted_ when no term gives it a cost.
    const auto idOf = [&](std::string_view w, std::uint64_t mask) {
        return names.meetsStored(w, mask, folded) ? dictionary.idOf(folded, words_, wordEnds_) : unlisted_;
    };
    const auto place = [&](std::uint32_t id) {
        if (id != unlisted_ && !listed) {
            nameIds_.insert(nameIds_.end(), seen, unlisted_);
            listed = true;
        }
        if (listed)
            nameIds_.push_back(id);
        ++seen;
        return false;
    };
    ShortWordMemo memo(loaded);
    std::uint32_t begin = 0;
    for (std::size_t r = 0; r < loaded; begin = ends[r++]) {
        seen = 0;
        listed = false;
        ForEachNameWord(std::string_view(column, columnSize), begin, ends[r] - begin, memo, idOf, place);
        mostWords_ = std::max(mostWords_, seen);
        nameStarts_.push_back(static_cast<std::uint32_t>(nameIds_.size()));
    }
}

void WordIndex::Finish(const RecordTable& records, std::size_t streetCount)
{
    if (mostWords_ != kUncounted)
        mostWords_ += mostStreetWords_;
    FillRecordsByWord();
    FillLists(streetOfWord_, wordCount(), streetsByWord_);
    streetOfWord_ = {};
    FillRecordsByStreet(records, streetCount);
    words_.shrink_to_fit();
    wordEnds_.shrink_to_fit();
}

// Each word's records straight from the records' word lists, counted and
// then placed; a word twice in one name stands once in the word's list.
void WordIndex::FillRecordsByWord()
{
    std::vector<std::uint32_t>& starts = recordsByWord_.starts;
    starts.assign(wordCount() + 1, 0);
    if (nameIds_.empty())
        return;
    std::vector<std::uint32_t> lastRecord(wordCount(), 0xFFFFFFFF);
    const std::size_t records = nameStarts_.size() - 1;
    const auto eachWord = [&](auto&& take) {
        for (std::uint32_t r = 0; r < records; ++r)
            for (std::uint32_t at = nameStarts_[r], end = nameStarts_[r + 1]; at < end; ++at)
                if (const std::uint32_t id = nameIds_[at]; lastRecord[id] != r && id != unlisted_) {
                    lastRecord[id] = r;
                    take(id, r);
                }
    };
    eachWord([&](std::uint32_t id, std::uint32_t) { ++starts[id + 1]; });
    for (std::size_t w = 0; w < wordCount(); ++w)
        starts[w + 1] += starts[w];
    recordsByWord_.items.resize(starts.back());
    std::vector<std::uint32_t> next(starts.begin(), starts.end() - 1);
    std::fill(lastRecord.begin(), lastRecord.end(), 0xFFFFFFFF);
    eachWord([&](std::uint32_t id, std::uint32_t r) { recordsByWord_.items[next[id]++] = static_cast<std::uint16_t>(r); });
}

// Each street's records, counted and then placed in file order, without a
// list of pairs.
void WordIndex::FillRecordsByStreet(const RecordTable& records, std::size_t streetCount)
{
    std::vector<std::uint32_t>& starts = recordsByStreet_.starts;
    starts.assign(streetCount + 1, 0);
    for (std::size_t r = 0; r < records.loadedCount(); ++r)
        if (const std::uint16_t street = records.streetIndex(r); street < streetCount)
            ++starts[street + 1];
    for (std::size_t s = 0; s < streetCount; ++s)
        starts[s + 1] += starts[s];
    recordsByStreet_.items.resize(starts.back());
    std::vector<std::uint32_t> next(starts.begin(), starts.end() - 1);
    for (std::size_t r = 0; r < records.loadedCount(); ++r)
        if (const std::uint16_t street = records.streetIndex(r); street < streetCount)
            recordsByStreet_.items[next[street]++] = static_cast<std::uint16_t>(r);
}

std::string_view WordIndex::word(std::uint32_t id) const noexcept
{
    if (id >= wordEnds_.size())
        return {};
    const std::uint32_t begin = id == 0 ? 0 : wordEnds_[id - 1];
    return std::string_view(words_).substr(begin, wordEnds_[id] - begin);
}

std::span<const std::uint32_t> WordIndex::nameWords(std::size_t record) const noexcept
{
    if (record + 1 >= nameStarts_.size())
        return {};
    return {nameIds_.data() + nameStarts_[record], nameIds_.data() + nameStarts_[record + 1]};
}

std::span<const std::uint32_t> WordIndex::streetWords(std::size_t street) const noexcept
{
    return streetIds_.at(street);
}

std::span<const std::uint16_t> WordIndex::recordsNaming(std::uint32_t word) const noexcept
{
    return recordsByWord_.at(word);
}

std::span<const std::uint16_t> WordIndex::streetsNaming(std::uint32_t word) const noexcept
{
    return streetsByWord_.at(word);
}

std::span<const std::uint16_t> WordIndex::recordsOn(std::size_t street) const noexcept
{
    return recordsByStreet_.at(street);
}

std::size_t WordIndex::memoryBytes() const noexcept
{
    return words_.capacity() + wordEnds_.capacity() * 4 + nameStarts_.capacity() * 4 + nameIds_.capacity() * 4 +
           streetIds_.bytes() + recordsByWord_.bytes() + streetsByWord_.bytes() + recordsByStreet_.bytes();
}
