// The fast scan against the plain record-by-record search, over criteria
// sets drawn from the records themselves: whole fields, parts of them, other
// letter case, empty texts, texts that no record holds, in both modes and
// with the command-line tool's folding. Every set must give the same hits.
#include "tests/directory/PlainSearch.h"
#include "tests/directory/SampleFiles.h"
#include "tests/UniqueTemp.h"

#include "directory/Directory.h"
#include "directory/DirectoryLoader.h"
#include "directory/FileSearch.h"
#include "directory/ForgivingSearch.h"
#include "directory/RecordSearch.h"
#include "tools/SampleGenerator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// Our own generator, so that every platform draws the same sets.
class Draw {
public:
    explicit Draw(std::uint64_t seed) noexcept : state_(seed) {}
    std::uint64_t next() noexcept
    {
        std::uint64_t z = state_ += 0x9E3779B97F4A7C15ull;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    std::size_t below(std::size_t bound) noexcept { return static_cast<std::size_t>(next() % bound); }

private:
    std::uint64_t state_;
};

// Swaps the case of the Latin and Cyrillic letters of a Windows-1251 text.
std::string OtherCase(std::string text)
{
    for (char& c : text) {
        const auto b = static_cast<unsigned char>(c);
        if ((b >= 'a' && b <= 'z') || (b >= 0xE0))
            c = static_cast<char>(b - 0x20);
        else if ((b >= 'A' && b <= 'Z') || (b >= 0xC0 && b < 0xE0))
            c = static_cast<char>(b + 0x20);
    }
    return text;
}

// One criterion taken from a record's field: half the time the wildcard, else the
// whole text, a part of it, the other case, the empty text or a foreign text.
std::string CriterionFrom(std::string_view field, Draw& draw)
{
    switch (draw.below(12)) {
    case 0:
    case 1:
        return std::string(field);
    case 2:
    case 3: {
        const std::size_t from = field.empty() ? 0 : draw.below(field.size());
        return std::string(field.substr(from, 1 + draw.below(4)));
    }
    case 4: return OtherCase(std::string(field));
    case 5: return draw.below(2) ? "" : "\xF9\xFA\xF9";  // щъщ
    default: return "*";
    }
}

SearchCriteria DrawCriteria(const Directory& d, Draw& draw)
{
    const std::size_t r = draw.below(d.records.loadedCount());
    SearchCriteria c;
    c.phoneText = CriterionFrom(d.records.text(TextField::phone, r), draw);
    c.nameText = CriterionFrom(d.records.text(TextField::name, r), draw);
    c.houseText = CriterionFrom(d.records.text(TextField::house, r), draw);
    c.buildingText = CriterionFrom(d.records.text(TextField::building, r), draw);
    c.apartmentText = CriterionFrom(std::to_string(d.records.apartment(r)), draw);
    c.streetText = CriterionFrom(d.streets.nameAt(d.records.streetIndex(r)), draw);
    c.similar = draw.below(2) == 0;
    c.ignoreCase = draw.below(4) == 0;
    c.yoAsYe = draw.below(4) == 0;
    return c;
}

std::string Describe(const SearchCriteria& c)
{
    std::string out;
    const std::pair<const char*, const std::string*> texts[] = {
        {"phone", &c.phoneText}, {"name", &c.nameText},         {"street", &c.streetText},
        {"house", &c.houseText}, {"building", &c.buildingText}, {"apartment", &c.apartmentText},
    };
    for (const auto& [label, text] : texts)
        out.append(label).append(" «").append(*text).append("» ");
    out.append(c.similar ? "similar" : "exact");
    if (c.ignoreCase)
        out.append(", ignore case");
    if (c.yoAsYe)
        out.append(", ё as е");
    return out;
}

// Scans and compares; counts the sets that found something, so that a run
// of sets that all find nothing cannot pass unnoticed.
std::size_t ExpectSameHits(Directory& d, const std::vector<SearchCriteria>& sets)
{
    std::size_t withHits = 0;
    for (const SearchCriteria& criteria : sets) {
        ScanRecords(criteria, d.records, d.streets, d.results);
        const std::vector<std::uint16_t> scanned(d.results.entries.begin(), d.results.entries.begin() + d.results.count);
        const std::vector<std::uint16_t> plain = plain::Search(criteria, d.records, d.streets);
        EXPECT_EQ(scanned, plain) << Describe(criteria);
        withHits += plain.empty() ? 0 : 1;
    }
    return withHits;
}

std::vector<SearchCriteria> DrawSets(const Directory& d, std::uint64_t seed, std::size_t count)
{
    Draw draw(seed);
    std::vector<SearchCriteria> sets;
    for (std::size_t i = 0; i < count; ++i)
        sets.push_back(DrawCriteria(d, draw));
    return sets;
}

TEST(ScanAgainstPlainSearch, SampleDirectory)
{
    auto d = std::make_unique<Directory>();
    const SampleDirectory sample = GenerateSample();
    ASSERT_EQ(LoadDirectoryBytes(sample.recordBytes, sample.streetBytes, *d).outcome, LoadOutcome::loaded);

    // Sets chosen by hand: each criterion alone and in pairs, both modes.
    const std::string name(d->records.text(TextField::name, 100));
    const std::string phone(d->records.text(TextField::phone, 100));
    const std::string street(d->streets.nameAt(d->records.streetIndex(100)));
    std::vector<SearchCriteria> sets = {
        {},
        {.similar = false},
        {.nameText = name.substr(0, 4)},
        {.nameText = name, .similar = false},
        {.nameText = OtherCase(name), .similar = false, .ignoreCase = true},
        {.phoneText = phone.substr(2, 2)},
        {.phoneText = phone, .similar = false},
        {.streetText = street},
        {.streetText = street, .houseText = "1"},
        {.houseText = "1", .apartmentText = "1", .similar = false},
        {.buildingText = "0", .similar = false},
        {.buildingText = "", .similar = false},
        {.apartmentText = "0", .similar = false},
        {.apartmentText = "05"},
        {.nameText = W("ов"), .yoAsYe = true},
        {.nameText = W("ё")},
        {.nameText = W("Ё"), .ignoreCase = true},
    };
    EXPECT_GT(ExpectSameHits(*d, sets), sets.size() / 2);
    const std::vector<SearchCriteria> drawn = DrawSets(*d, 7, 100);
    EXPECT_GT(ExpectSameHits(*d, drawn), drawn.size() / 4);
}

// Texts of a few bytes, so that criteria meet them often and also across
// the border of two neighbouring texts; streets beyond the table; blanks to
// trim; only part of the table loaded.
TEST(ScanAgainstPlainSearch, HandMadeRecords)
{
    constexpr unsigned char kAlphabet[] = {'a', 'A', ' ', '1', '0', '*', 0xC0, 0xE0, 0xA8, 0xB8, 0xC5, 0xE5};
    Draw draw(3);
    const auto text = [&](std::size_t most) {
        std::string out;
        for (std::size_t n = draw.below(most + 1); n > 0; --n)
            out += static_cast<char>(kAlphabet[draw.below(sizeof kAlphabet)]);
        return out;
    };
    auto d = std::make_unique<Directory>();
    for (std::size_t i = 0; i < kStreetCount; ++i)
        d->streets.names[i] = i % 10 == 0 ? d->streets.names[i / 3] : text(3);  // some twice
    const std::size_t loaded = kRecordCount - 1000;
    for (std::size_t i = 0; i < loaded; ++i) {
        const std::size_t pick = draw.below(100);
        SubscriberRecord r;
        r.streetIndex = static_cast<std::uint16_t>(pick == 0 ? 91 : pick == 1 ? 65535 : draw.below(kStreetCount));
        r.house = text(3);
        if (pick < 20)
            r.house.push_back(' ');
        r.houseSuffix = text(1);
        r.building = text(2);
        if (pick < 10)
            r.building.insert(r.building.begin(), ' ');
        r.apartment = static_cast<std::uint16_t>(draw.below(5) == 0 ? 0 : draw.below(1200));
        r.phone = text(5);
        r.name = text(pick == 50 ? 300 : 12);
        d->records.append(r);
    }
    ASSERT_EQ(d->records.loadedCount(), loaded);
    const std::vector<SearchCriteria> drawn = DrawSets(*d, 11, 100);
    EXPECT_GT(ExpectSameHits(*d, drawn), drawn.size() / 4);
}

// The search straight from the files against a scan of the whole table:
// the same hits, the same records behind them, the first `limit` of them;
// and without a street criterion, only the ranges that hold hits kept.
class FileSearchAgainstWholeScan : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder_ = UniqueTempPath("kesto-file-search");
        std::filesystem::create_directories(folder_);
        const SampleDirectory sample = GenerateSample(5);
        std::ofstream(folder_ / kRecordFileName, std::ios::binary) << sample.recordBytes;
        std::ofstream(folder_ / kStreetFileName, std::ios::binary) << sample.streetBytes;
        whole_ = std::make_unique<Directory>().release();
        ASSERT_EQ(LoadDirectoryBytes(sample.recordBytes, sample.streetBytes, *whole_).outcome, LoadOutcome::loaded);
    }
    static void TearDownTestSuite()
    {
        delete whole_;
        std::filesystem::remove_all(folder_);
    }

    // Returns whether the whole scan found anything.
    static bool ExpectSameHits(const SearchCriteria& criteria, std::size_t limit)
    {
        ScanRecords(criteria, whole_->records, whole_->streets, whole_->results);
        const std::size_t expected = std::min<std::size_t>(whole_->results.count, limit);
        const std::unique_ptr<FoundRecords> found = SearchDirectoryFiles(folder_, criteria, limit);
        EXPECT_EQ(found->outcome, LoadOutcome::loaded);
        EXPECT_EQ(found->hits.count, expected) << Describe(criteria) << ", limit " << limit;
        for (std::size_t i = 0; i < std::min<std::size_t>(found->hits.count, expected); ++i) {
            const std::size_t tableIndex = found->hits.entries[i];
            const std::size_t fileIndex = FileIndexOf(found->ranges, tableIndex);
            const SubscriberRecord got = found->records.record(tableIndex);
            const SubscriberRecord want = whole_->records.record(fileIndex);
            const bool same = got.name == want.name && got.phone == want.phone && got.house == want.house &&
                              got.houseSuffix == want.houseSuffix && got.building == want.building &&
                              got.apartment == want.apartment && got.streetIndex == want.streetIndex;
            if (fileIndex != whole_->results.entries[i] || !same) {
                ADD_FAILURE() << Describe(criteria) << ", limit " << limit << ", hit " << i << ": record " << fileIndex
                              << " in place of " << whole_->results.entries[i] << (same ? "" : ", other texts");
                break;
            }
        }
        if (IsWildcard(criteria.streetText) && limit >= kRecordCount) {
            EXPECT_EQ(found->records.loadedCount(), RecordsOfRangesWithHits()) << Describe(criteria);
        }
        return whole_->results.count > 0;
    }

    // The records of the 1024-record ranges of the file that hold a hit of the last whole scan.
    static std::size_t RecordsOfRangesWithHits()
    {
        constexpr std::size_t kRange = 1024;
        std::size_t records = 0;
        std::size_t lastRange = kRecordCount;
        for (std::size_t i = 0; i < whole_->results.count; ++i) {
            const std::size_t range = whole_->results.entries[i] / kRange;
            if (range != lastRange)
                records += std::min(kRange, kRecordCount - range * kRange);
            lastRange = range;
        }
        return records;
    }

    static inline std::filesystem::path folder_;
    static inline Directory* whole_ = nullptr;
};

TEST_F(FileSearchAgainstWholeScan, ChosenAndDrawnCriteriaWithAndWithoutALimit)
{
    const RecordTable& records = whole_->records;
    const std::string phone(records.text(TextField::phone, 26000));
    const std::string street(whole_->streets.nameAt(records.streetIndex(3000)));
    const std::vector<SearchCriteria> chosen = {
        {},
        {.phoneText = phone, .similar = false},         // one hit near the end
        {.nameText = W("Щъщь")},                         // none
        {.nameText = W("ов")},                           // nearly every range
        {.streetText = street},                         // kept by the street alone
        {.nameText = W("ова"), .streetText = street},    // kept by the name, then the street decides
        {.streetText = street, .houseText = "1", .similar = false},
        {.apartmentText = "12"},                        // a similar apartment reads texts made per range
        {.apartmentText = "12", .similar = false},
        {.nameText = W("ИВАН"), .ignoreCase = true},
    };
    for (const SearchCriteria& criteria : chosen)
        for (std::size_t limit : {kRecordCount, std::size_t{0}, std::size_t{1}, std::size_t{1500}})
            ExpectSameHits(criteria, limit);
    const std::vector<SearchCriteria> drawn = DrawSets(*whole_, 13, 40);
    std::size_t withHits = 0;
    for (const SearchCriteria& criteria : drawn)
        withHits += ExpectSameHits(criteria, kRecordCount) ? 1 : 0;
    EXPECT_GT(withHits, drawn.size() / 4);
}

// The forgiving find straight from the files keeps only the records its
// query can meet, yet ranks the very records the whole table's find ranks,
// costs aside: for queries of each kind drawn from the records.
TEST_F(FileSearchAgainstWholeScan, ForgivingFindKeepsEveryRecordItRanks)
{
    const RecordTable& records = whole_->records;
    std::vector<std::string> queries = {"*", "12", "", W("ул. д."), W("Щъщь Щъщь")};
    for (std::size_t r = 5; r < records.loadedCount(); r += 2711) {
        const std::string name(records.text(TextField::name, r));
        const std::string phone(records.text(TextField::phone, r));
        const std::string street(whole_->streets.nameAt(records.streetIndex(r)));
        queries.push_back(name);
        queries.push_back(name.substr(1));                      // a letter lost
        queries.push_back(name.substr(0, name.find(' ')) + " " + street);
        queries.push_back(street + " " + std::string(records.text(TextField::house, r)));
        queries.push_back(phone.size() > 2 ? phone.substr(0, 2) + "-" + phone.substr(2) : phone);
    }
    std::size_t narrowed = 0;
    for (const std::string& query : queries) {
        const std::vector<ForgivingHit> want = ForgivingSearch::FindOnce(records, whole_->streets, query);
        const std::unique_ptr<FoundRecords> found = FindInDirectoryFiles(DataFilePathsIn(folder_), query);
        ASSERT_EQ(found->outcome, LoadOutcome::loaded);
        ASSERT_EQ(found->hits.count, std::min<std::size_t>(want.size(), kRecordCount)) << query;
        for (std::size_t i = 0; i < found->hits.count; ++i)
            ASSERT_EQ(FileIndexOf(found->ranges, found->hits.entries[i]), want[i].record) << query << ", hit " << i;
        narrowed += found->records.loadedCount() < records.loadedCount() / 4 ? 1 : 0;
    }
    EXPECT_GT(narrowed, queries.size() / 2);
}

}  // namespace
