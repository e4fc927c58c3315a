#include "RecordSearch.h"

#include "Cp1251.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

// Maps every byte to the form the comparison sees. Folding is byte for byte,
// so a folded text keeps its length and its offsets.
using FoldTable = std::array<unsigned char, 256>;

char32_t LowerCase(char32_t c) noexcept
{
    if ((c >= U'A' && c <= U'Z') || (c >= 0x0410 && c <= 0x042F))
        return c + 0x20;
    if (c >= 0x0400 && c <= 0x040F)  // Ё, Ђ, Ѓ, Є, Ѕ, І, Ї, Ј, Љ, Њ, Ћ, Ќ, Ў, Џ
        return c + 0x50;
    if (c == 0x0490)  // Ґ
        return 0x0491;
    return c;
}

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

std::size_t FindBytes(std::string_view haystack, std::string_view needle, std::size_t from) noexcept
{
#if defined(__GLIBC__)
    const void* hit = memmem(haystack.data() + from, haystack.size() - from, needle.data(), needle.size());
    return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - haystack.data()) : std::string_view::npos;
#else
    return haystack.find(needle, from);
#endif
}

// One text criterion that is not always met. The needle is folded when the
// search ignores case or ё.
struct TextTest {
    TextField field;
    std::string needle;
    bool similar;
};

class Scan {
public:
    Scan(const SearchCriteria& criteria, const RecordTable& records, const StreetTable& streets)
        : records_(records)
    {
        if (criteria.ignoreCase || criteria.yoAsYe)
            fold_ = MakeFoldTable(criteria.ignoreCase, criteria.yoAsYe);
        addTest(TextField::phone, criteria.phoneText, criteria.similar);
        addTest(TextField::name, criteria.nameText, criteria.similar);
        addTest(TextField::house, criteria.houseText, criteria.similar);
        addTest(TextField::building, criteria.buildingText, criteria.similar);
        addTest(TextField::apartment, criteria.apartmentText, criteria.similar);
        if (!IsWildcard(criteria.streetText)) {
            const std::string street = folded(criteria.streetText);
            streetMatches_.emplace();
            for (std::size_t i = 0; i < kStreetCount; ++i)
                (*streetMatches_)[i] = folded(streets.names[i]) == street;
        }
        // The similar test that leads: one substring search over a block's bytes.
        const auto lead = std::find_if(tests_.begin(), tests_.end(), [](const TextTest& t) { return t.similar; });
        leads_ = lead != tests_.end();
        if (leads_)
            std::rotate(tests_.begin(), lead, lead + 1);
    }

    // Appends the hits among records [first, last).
    void block(std::size_t first, std::size_t last, ResultList& results)
    {
        last = std::min(last, records_.loadedCount());
        if (first >= last)
            return;
        if (!leads_) {
            for (std::size_t r = first; r < last; ++r)
                if (meetsFrom(0, r))
                    results.entries[results.count++] = static_cast<std::uint16_t>(r);
            return;
        }
        candidates_.clear();
        collectLeadHits(first, last);
        for (std::size_t r : candidates_)
            if (meetsFrom(1, r))
                results.entries[results.count++] = static_cast<std::uint16_t>(r);
    }

private:
    void addTest(TextField field, const std::string& text, bool similar)
    {
        if (IsWildcard(text) || (similar && text.empty()))  // the empty text occurs in every text
            return;
        tests_.push_back({field, folded(text), similar});
    }

    std::string folded(std::string_view text) const { return fold_ ? Fold(text, *fold_) : std::string(text); }

    // Records of the block whose lead field holds the needle: one search over
    // the block's bytes; a match across two texts counts for neither.
    void collectLeadHits(std::size_t first, std::size_t last)
    {
        const TextTest& lead = tests_.front();
        std::string_view bytes = records_.columnBytes(lead.field, first, last);
        if (fold_) {
            scratch_ = Fold(bytes, *fold_);
            bytes = scratch_;
        }
        const std::size_t base = records_.textBegin(lead.field, first);
        std::size_t from = 0;
        std::size_t r = first;
        for (;;) {
            const std::size_t at = FindBytes(bytes, lead.needle, from);
            if (at == std::string_view::npos)
                return;
            while (records_.textEnd(lead.field, r) - base <= at)
                ++r;
            const std::size_t end = records_.textEnd(lead.field, r) - base;
            if (at + lead.needle.size() > end) {
                from = at + 1;
                continue;
            }
            candidates_.push_back(r);
            if (++r == last)
                return;
            from = end;
        }
    }

    bool meetsFrom(std::size_t firstTest, std::size_t r)
    {
        if (streetMatches_) {
            const std::uint16_t street = records_.streetIndex(r);
            if (street >= kStreetCount || !(*streetMatches_)[street])
                return false;
        }
        for (std::size_t t = firstTest; t < tests_.size(); ++t)
            if (!meets(tests_[t], records_.text(tests_[t].field, r)))
                return false;
        return true;
    }

    bool meets(const TextTest& test, std::string_view text)
    {
        if (!test.similar) {
            if (text.size() != test.needle.size())
                return false;
            if (!fold_)
                return std::memcmp(text.data(), test.needle.data(), text.size()) == 0;
            return std::equal(text.begin(), text.end(), test.needle.begin(),
                              [&](char a, char b) { return (*fold_)[static_cast<unsigned char>(a)] == static_cast<unsigned char>(b); });
        }
        if (fold_) {
            scratch_ = Fold(text, *fold_);
            text = scratch_;
        }
        return FindBytes(text, test.needle, 0) != std::string_view::npos;
    }

    const RecordTable& records_;
    std::optional<FoldTable> fold_;
    std::vector<TextTest> tests_;  // the lead similar test first, when there is one
    bool leads_ = false;
    std::optional<std::array<bool, kStreetCount>> streetMatches_;
    std::vector<std::size_t> candidates_;
    std::string scratch_;
};

}  // namespace

bool IsWildcard(std::string_view text) noexcept
{
    return text == "*";
}

void ScanRecords(const SearchCriteria& criteria, const RecordTable& records, const StreetTable& streets,
                 ResultList& results, const ProgressReport& progress)
{
    Scan scan(criteria, records, streets);
    results.count = 0;
    for (std::size_t first = 0; first < kRecordCount; first += kProgressStep) {
        const std::size_t last = std::min(first + kProgressStep, kRecordCount);
        scan.block(first, last, results);
        // Only whole blocks move the bar: 100 moves, the last at 27099.
        if (last - first == kProgressStep && progress)
            progress(last - 1);
    }
}
