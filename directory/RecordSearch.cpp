#include "directory/RecordSearch.h"

#include "directory/Cp1251.h"
#include "directory/SimdScan.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <numeric>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace {

// Maps every byte to the form the comparison sees. Folding is byte for byte,
// so a folded text keeps its length and its offsets.
using FoldTable = std::array<unsigned char, 256>;

FoldTable MakeFoldTable(bool ignoreCase, bool yoAsYe)
{
    FoldTable table;
    for (std::size_t b = 0; b < table.size(); ++b) {
        char32_t c = Cp1251ToCodePoint(static_cast<unsigned char>(b));
        if (ignoreCase)
            c = LowerCase(c);
        if (yoAsYe && c == 0x0401)  // Ё
            c = 0x0415;             // Е
        if (yoAsYe && c == 0x0451)  // ё
            c = 0x0435;             // е
        char folded;
        table[b] = CodePointToCp1251(c, folded) ? static_cast<unsigned char>(folded) : static_cast<unsigned char>(b);
    }
    return table;
}

std::string Fold(std::string_view text, const FoldTable& fold)
{
    std::string out(text.size(), '\0');
    std::transform(text.begin(), text.end(), out.begin(),
                   [&](char c) { return static_cast<char>(fold[static_cast<unsigned char>(c)]); });
    return out;
}

// The apartment number whose "%u" text is exactly this one, if any.
std::optional<std::uint16_t> ApartmentNumber(std::string_view text) noexcept
{
    if (text.empty() || (text.size() > 1 && text[0] == '0'))
        return std::nullopt;
    std::uint16_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return number;
}

// What a text test reads: a text column of the table, or the apartment
// numbers written out as "%u", which the scan makes for itself when a
// similar apartment criterion needs them.
enum class Searched : std::uint8_t { phone, name, house, building, apartment };

// The column a text test reads; the apartment has none (ApartmentColumn).
constexpr TextField ColumnOf(Searched searched) noexcept
{
    switch (searched) {
    case Searched::phone: return TextField::phone;
    case Searched::name: return TextField::name;
    case Searched::house: return TextField::house;
    case Searched::building: return TextField::building;
    case Searched::apartment: break;
    }
    std::abort();
}

// The "%u" texts of the apartment numbers of records [first, last), laid
// end to end as a column; text i is record first + i's. Made by the scan
// only when asked: as a column of the table, loaded with every record, it
// cost the load 936 against 773 µs and the table 2,015 against 1,843 KiB.
struct ApartmentColumn {
    std::size_t first = 0;
    std::string bytes;
    std::vector<std::uint32_t> ends;

    ApartmentColumn(const RecordTable& records, std::size_t firstRecord, std::size_t lastRecord) : first(firstRecord)
    {
        const std::span<const std::uint16_t> numbers = records.apartments().subspan(first, lastRecord - first);
        bytes.resize(numbers.size() * 5);
        ends.resize(numbers.size());
        char* to = bytes.data();
        for (std::size_t r = 0; r < numbers.size(); ++r) {
            to = std::to_chars(to, bytes.data() + bytes.size(), numbers[r]).ptr;
            ends[r] = static_cast<std::uint32_t>(to - bytes.data());
        }
        bytes.resize(static_cast<std::size_t>(to - bytes.data()));
    }
    std::string_view text(std::size_t r) const noexcept
    {
        const std::size_t i = r - first;
        const std::size_t begin = i == 0 ? 0 : ends[i - 1];
        return std::string_view(bytes.data() + begin, ends[i] - begin);
    }
};

// One text criterion that is not always met. The needle is folded when the
// search ignores case or ё.
struct TextTest {
    Searched field;
    std::string needle;
    bool similar;
};

// What finds the candidates of a block, in one pass over one store; the
// other criteria are then tested on each candidate alone.
enum class Lead {
    everyRecord,  // nothing narrows: every record is a candidate
    noRecord,     // a criterion that no record can meet
    apartment,    // an exact apartment number: a pass over the numbers
    text,         // one substring search over the block's bytes of a field
    street,       // a pass over the street indices
};

class Scan {
public:
    // For records [first, last) of the table: what the scan reads is built for them alone.
    Scan(const SearchCriteria& criteria, const RecordTable& records, const StreetTable& streets, std::size_t first,
         std::size_t last)
        : records_(records)
    {
        if (criteria.ignoreCase || criteria.yoAsYe)
            fold_ = MakeFoldTable(criteria.ignoreCase, criteria.yoAsYe);
        addTest(Searched::phone, criteria.phoneText, criteria.similar);
        addTest(Searched::name, criteria.nameText, criteria.similar);
        addTest(Searched::house, criteria.houseText, criteria.similar);
        addTest(Searched::building, criteria.buildingText, criteria.similar);
        addTest(Searched::apartment, criteria.apartmentText, criteria.similar);
        if (!IsWildcard(criteria.streetText))
            matchStreets(criteria.streetText, streets);
        chooseLead();
        // What is left of the apartment is a similar test: it reads the texts.
        if ((leadTest_.field == Searched::apartment && lead_ == Lead::text) ||
            std::any_of(tests_.begin(), tests_.end(), [](const TextTest& t) { return t.field == Searched::apartment; }))
            apartments_.emplace(records_, first, last);
    }

    // Appends the hits among records [first, last).
    void block(std::size_t first, std::size_t last, ResultList& results)
    {
        last = std::min(last, records_.loadedCount());
        if (first >= last)
            return;
        const auto offer = [&](std::size_t r) {
            if (meetsTests(r))
                results.entries[results.count++] = static_cast<std::uint16_t>(r);
        };
        switch (lead_) {
        case Lead::noRecord:
            return;
        case Lead::everyRecord:
            if (tests_.empty() && !testStreet_) {  // all six wildcards
                std::iota(results.entries.begin() + results.count,
                          results.entries.begin() + results.count + (last - first), static_cast<std::uint16_t>(first));
                results.count = static_cast<std::uint16_t>(results.count + (last - first));
                return;
            }
            for (std::size_t r = first; r < last; ++r)
                offer(r);
            return;
        case Lead::apartment: {
            ForEachEqual(records_.apartments().data() + first, last - first, apartment_,
                         [&](std::size_t i) { offer(first + i); });
            return;
        }
        case Lead::street: {
            // Entry kStreetCount stands for every index beyond the table: no street.
            const std::uint16_t* streets = records_.streetIndices().data();
            if (onlyStreet_) {
                ForEachEqual(streets + first, last - first, *onlyStreet_, [&](std::size_t i) { offer(first + i); });
                return;
            }
            const auto matches = streetMatches_;
            pass(first, last, results, offer,
                 [&](std::size_t r) { return matches[std::min<std::size_t>(streets[r], kStreetCount)]; });
            return;
        }
        case Lead::text:
            forEachTextHit(first, last, offer);
            return;
        }
    }

private:
    void addTest(Searched field, const std::string& text, bool similar)
    {
        if (IsWildcard(text) || (similar && text.empty()))  // the empty text occurs in every text
            return;
        tests_.push_back({field, folded(text), similar});
    }

    void matchStreets(const std::string& streetText, const StreetTable& streets)
    {
        testStreet_ = true;
        const std::string street = folded(streetText);
        std::size_t matchCount = 0;
        for (std::size_t i = 0; i < kStreetCount; ++i) {
            // Unfolded names are compared as they stand: no copy of each.
            streetMatches_[i] = fold_ ? folded(streets.names[i]) == street : streets.names[i] == street;
            if (streetMatches_[i]) {
                ++matchCount;
                onlyStreet_ = static_cast<std::uint16_t>(i);
            }
        }
        anyStreet_ = matchCount > 0;
        if (matchCount != 1)
            onlyStreet_.reset();
    }

    // The lead takes its criterion out of the tests left for the candidates.
    void chooseLead()
    {
        const auto find = [&](auto&& which) { return std::find_if(tests_.begin(), tests_.end(), which); };
        const auto exactApartment = find([](const TextTest& t) { return t.field == Searched::apartment && !t.similar; });
        const auto exactText = find([](const TextTest& t) { return !t.similar && !t.needle.empty(); });
        const auto similarText = find([](const TextTest& t) { return t.similar; });
        if (testStreet_ && !anyStreet_) {
            lead_ = Lead::noRecord;
        } else if (exactApartment != tests_.end()) {
            // Only a "%u" text can equal an apartment's; folding leaves digits
            // alone. Number lead: house "97" and apartment "71" take 6.9 µs
            // against 76.6 µs for memmem over both texts.
            const auto number = ApartmentNumber(exactApartment->needle);
            lead_ = number ? Lead::apartment : Lead::noRecord;
            apartment_ = number.value_or(0);
            tests_.erase(exactApartment);
        } else if (exactText != tests_.end() || similarText != tests_.end()) {
            const auto text = exactText != tests_.end() ? exactText : similarText;
            lead_ = Lead::text;
            leadTest_ = *text;
            tests_.erase(text);
        } else if (testStreet_) {
            lead_ = Lead::street;
            testStreet_ = false;
        }
    }

    // One pass over the records for which isHit decides. Sixteen at a time:
    // most chunks hold no hit and cost one test. With nothing left to test,
    // each index is stored and counted only when it is a hit. Only a street
    // text that several streets meet leads here, which no search of the
    // bench takes: its gain is not measured.
    template <class Offer, class IsHit>
    void pass(std::size_t first, std::size_t last, ResultList& results, const Offer& offer, const IsHit& isHit)
    {
        constexpr std::size_t kChunk = 16;
        const bool leadDecides = tests_.empty() && !testStreet_;
        const auto take = [&](std::size_t from, std::size_t to) {
            if (!leadDecides) {
                for (std::size_t r = from; r < to; ++r)
                    if (isHit(r))
                        offer(r);
                return;
            }
            std::uint16_t* entries = results.entries.data();
            std::size_t count = results.count;
            for (std::size_t r = from; r < to; ++r) {
                entries[count] = static_cast<std::uint16_t>(r);
                count += isHit(r) ? 1 : 0;
            }
            results.count = static_cast<std::uint16_t>(count);
        };
        std::size_t r = first;
        for (; r + kChunk <= last; r += kChunk) {
            unsigned any = 0;  // a sum, not a branch, so that it can run in vector registers
            for (std::size_t k = 0; k < kChunk; ++k)
                any |= isHit(r + k) ? 1u : 0u;
            if (any)
                take(r, r + kChunk);
        }
        take(r, last);
    }

    std::string folded(std::string_view text) const { return fold_ ? Fold(text, *fold_) : std::string(text); }

    // Calls found(r) for each record of the block whose lead field meets the
    // lead test, from one search over the block's bytes. A match across two
    // texts counts for neither; an exact match must be a whole text.
    template <class Found>
    void forEachTextHit(std::size_t first, std::size_t last, const Found& found)
    {
        // The apartment texts are numbered from the first record they were made for.
        const bool apartments = leadTest_.field == Searched::apartment;
        const std::size_t shift = apartments ? apartments_->first : 0;
        const std::uint32_t* ends =
            apartments ? apartments_->ends.data() : records_.textEnds(ColumnOf(leadTest_.field)).data();
        const char* column = apartments ? apartments_->bytes.data() : records_.columnData(ColumnOf(leadTest_.field));
        first -= shift;
        last -= shift;
        const std::size_t base = first == 0 ? 0 : ends[first - 1];
        std::string_view bytes(column + base, ends[last - 1] - base);
        if (fold_) {
            foldedBlock_ = Fold(bytes, *fold_);
            bytes = foldedBlock_;
        }
        const std::string_view needle = leadTest_.needle;
        std::size_t r = first;
        ForEachOccurrence(bytes, needle, [&](std::size_t at) {
            // The record whose text holds byte at: the first to end after it.
            // Hits are often close together, so a few records ahead are
            // looked at before the rest of the block is searched. Against
            // the binary search alone it measured within this machine's
            // noise (two runs of 12 rounds, ±15 % either way).
            const std::size_t target = base + at;
            const std::size_t near = std::min(r + 4, last);
            while (r < near && ends[r] <= target)
                ++r;
            if (r == near && ends[r - 1] <= target)
                r = static_cast<std::size_t>(std::upper_bound(ends + r, ends + last, target) - ends);
            const std::size_t begin = (r == 0 ? 0 : ends[r - 1]) - base;
            const std::size_t end = ends[r] - base;
            if (leadTest_.similar ? at + needle.size() <= end : at == begin && end - begin == needle.size())
                found(r + shift);
            // The first match inside a text decides it: a later one starts
            // later, so it would run past the text's end as well.
            return ++r == last ? std::string_view::npos : end;
        });
    }

    bool meetsTests(std::size_t r)
    {
        if (testStreet_) {
            const std::uint16_t street = records_.streetIndex(r);
            if (!streetMatches_[std::min<std::size_t>(street, kStreetCount)])
                return false;
        }
        for (const TextTest& test : tests_)
            if (!meets(test, textOf(test.field, r)))
                return false;
        return true;
    }

    std::string_view textOf(Searched field, std::size_t r) const noexcept
    {
        return field == Searched::apartment ? apartments_->text(r) : records_.text(ColumnOf(field), r);
    }

    bool meets(const TextTest& test, std::string_view text)
    {
        if (!test.similar) {
            if (text.size() != test.needle.size())
                return false;
            if (!fold_)
                return text.empty() || std::memcmp(text.data(), test.needle.data(), text.size()) == 0;
            return std::equal(text.begin(), text.end(), test.needle.begin(), [&](char a, char b) {
                return (*fold_)[static_cast<unsigned char>(a)] == static_cast<unsigned char>(b);
            });
        }
        if (fold_) {
            scratch_ = Fold(text, *fold_);
            text = scratch_;
        }
        return FindBytes(text, test.needle, 0) != std::string_view::npos;
    }

    const RecordTable& records_;
    std::optional<FoldTable> fold_;
    std::vector<TextTest> tests_;  // tested on each candidate; not the lead's
    Lead lead_ = Lead::everyRecord;
    TextTest leadTest_{};
    std::uint16_t apartment_ = 0;
    bool testStreet_ = false;  // the street is tested on each candidate
    bool anyStreet_ = false;
    std::optional<std::uint16_t> onlyStreet_;  // when exactly one street matches
    std::array<bool, kStreetCount + 1> streetMatches_{};  // the last: any index beyond the table
    std::optional<ApartmentColumn> apartments_;  // only for a similar apartment test
    std::string foldedBlock_;  // the lead's block, while it is searched
    std::string scratch_;      // one candidate's text
};

}  // namespace

bool IsWildcard(std::string_view text) noexcept
{
    return text == "*";
}

void ScanRecords(const SearchCriteria& criteria, const RecordTable& records, const StreetTable& streets,
                 ResultList& results, const ProgressReport& progress)
{
    Scan scan(criteria, records, streets, 0, records.loadedCount());
    results.count = 0;
    for (std::size_t first = 0; first < kRecordCount; first += kProgressStep) {
        const std::size_t last = std::min(first + kProgressStep, kRecordCount);
        scan.block(first, last, results);
        // Only whole blocks move the bar: 100 moves, the last at 27099.
        if (last - first == kProgressStep && progress)
            progress(last - 1);
    }
}

void ScanRecordRange(const SearchCriteria& criteria, const RecordTable& records, const StreetTable& streets,
                     std::size_t first, std::size_t last, ResultList& results)
{
    last = std::min(last, records.loadedCount());
    if (first >= last)
        return;
    Scan scan(criteria, records, streets, first, last);
    scan.block(first, last, results);
}
