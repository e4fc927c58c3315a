/*
 * Runs ScanRecords over known tables and checks which record indices come back, and in what order,
 * for exact and similar matches, letter case and ё folding, empty texts and street indices beyond
 * the table. The fixture's tests share one directory built once: a long run of identical fillers,
 * then eight distinct records at the very end. Search() overwrites that directory's result list
 * and copies the hits out, while Expected() turns the short numbers of the distinct records into
 * table indices. The scans outside the fixture build their own tables, for they need one that is
 * partly loaded or one where every phone matches.
 */
#include "directory/Directory.h"
#include "directory/RecordSearch.h"
#include "directory/RowText.h"
#include "tests/directory/SampleFiles.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A few distinct records at the end of the table (the last, partial block
// among them), everything before them one filler record.
std::vector<SubscriberRecord> Distinct()
{
    // The fields run street index, house, house suffix, building, apartment, phone, name. Several
    // values differ by little: building «00» in D7 contains «0» but does not equal it, and of all
    // the apartments only 105 in D4 contains «05».
    return {
        {3, "12", W("а"), "0", 0, "123456", W("Аптека")},          // D0
        {3, "12 ", "", "2", 15, "71", W("Иванов Иван")},           // D1: house stored with a blank
        {4, "5", "", "0", 5, "2345", W("иванов Иван")},            // D2: "71" + "2345" hide a "12"
        {5, "7", W("б"), " 1 ", 50, "1212", W("Ёлкин")},           // D3
        {6, "8", "", "", 105, "", W("Елкин")},                     // D4
        {91, "1", "", "0", 10, "555", W("Без улицы")},             // D5
        {65535, "1", "", "0", 65535, "556", W("Вне таблицы")},     // D6
        {3, "**", "", "00", 0, "* ", W("Звёздный Alpha")},         // D7
    };
}
// Its values decide which cases expect fillers: apartment 3 is found by a similar «3», and street
// 90 by its name. A new criterion that meets any of these texts needs fillers = true.
const SubscriberRecord kFiller{90, "77", "", "9", 3, "999", W("Прочий абонент")};
// The distinct records take the last places, so record Dn has the index kFirstDistinct + n and the
// table comes out exactly full.
const std::size_t kFirstDistinct = kRecordCount - Distinct().size();

class RecordSearchTest : public ::testing::Test {
protected:
    // Runs once for the whole suite. The tests may share the directory because they only read its
    // records and streets; the result list is rewritten by each scan.
    static void SetUpTestSuite()
    {
        d_ = new Directory;
        for (std::size_t i = 0; i < kFirstDistinct; ++i)
            d_->records.append(kFiller);
        for (const SubscriberRecord& r : Distinct())
            d_->records.append(r);
        for (std::size_t i = 0; i < kStreetCount; ++i)
            d_->streets.names[i] = SampleStreetName(i);
        // These names must follow the loop, which would overwrite them. Streets 3 and 4 differ
        // only in the case of one letter, 5 and 6 only in ё against е, so each kind of folding
        // joins one pair.
        d_->streets.names[3] = W("Ленина");
        d_->streets.names[4] = W("ленина");
        d_->streets.names[5] = W("Ёлочная");
        d_->streets.names[6] = W("Елочная");
        d_->streets.names[90] = W("Прочая");
    }
    static void TearDownTestSuite() { delete d_; }

    static std::vector<std::uint16_t> Search(const SearchCriteria& criteria)
    {
        ScanRecords(criteria, d_->records, d_->streets, d_->results);
        // Only the first count entries belong to this search. They are copied, so a test can keep
        // one answer and compare it with that of a later scan.
        return {d_->results.entries.begin(), d_->results.entries.begin() + d_->results.count};
    }

    // The fillers come first and the distinct numbers must be given in ascending order, because
    // the vectors are compared element by element and hits are expected in table order. For
    // example {1, 2} without fillers gives kFirstDistinct + 1 and kFirstDistinct + 2.
    static std::vector<std::uint16_t> Expected(std::vector<int> distinct, bool fillers)
    {
        std::vector<std::uint16_t> indices;
        if (fillers)
            for (std::size_t i = 0; i < kFirstDistinct; ++i)
                indices.push_back(static_cast<std::uint16_t>(i));
        for (int d : distinct)
            indices.push_back(static_cast<std::uint16_t>(kFirstDistinct + d));
        return indices;
    }

    static Directory* d_;
};
Directory* RecordSearchTest::d_ = nullptr;

struct SearchCase {
    const char* label;
    // A field left out keeps its default: the star for a text, similar matching, and no folding of
    // case or ё.
    SearchCriteria criteria;
    std::vector<int> distinct;  // the D records found
    bool fillers = false;       // and every filler
};

const std::vector<int> kAll = {0, 1, 2, 3, 4, 5, 6, 7};

TEST_F(RecordSearchTest, MeetsTheSixCriteriaAsTheProgramDoes)
{
    // Apartments are matched as decimal text: similar «5» finds 15, 5, 50, 105 and 65535, while
    // exact «05» does not find 5. A street has to match its whole name in either mode, so «Ленин»
    // finds nothing. An empty text is a criterion of its own: similar, it is part of every phone;
    // exact, it finds only D4, whose phone is empty.
    const SearchCase cases[] = {
        {"all wildcards", {}, kAll, true},
        {"all wildcards, exact", {.similar = false}, kAll, true},
        {"phone similar 12, not across two records", {.phoneText = "12"}, {0, 3}},
        {"phone exact 12", {.phoneText = "12", .similar = false}, {}},
        {"phone exact whole number", {.phoneText = "123456", .similar = false}, {0}},
        {"phone similar empty: every record", {.phoneText = ""}, kAll, true},
        {"phone exact empty", {.phoneText = "", .similar = false}, {4}},
        {"« *» is no wildcard", {.phoneText = " *"}, {}},
        {"«* » is no wildcard", {.phoneText = "* "}, {7}},
        {"«**» is no wildcard", {.phoneText = "**"}, {}},
        {"name similar, case counts", {.nameText = W("Иванов")}, {1}},
        {"name exact", {.nameText = W("иванов Иван"), .similar = false}, {2}},
        {"name exact, one letter's case differs", {.nameText = W("иванов иван"), .similar = false}, {}},
        {"street", {.streetText = W("Ленина")}, {0, 1, 7}},
        {"street, exact mode alike", {.streetText = W("Ленина"), .similar = false}, {0, 1, 7}},
        {"part of a street name", {.streetText = W("Ленин")}, {}},
        {"street, case counts", {.streetText = W("ленина")}, {2}},
        {"empty street: no index beyond the table", {.streetText = ""}, {}},
        {"filler street", {.streetText = W("Прочая")}, {}, true},
        {"house exact 12, stored as «12 »", {.houseText = "12", .similar = false}, {0, 1}},
        {"house similar 1", {.houseText = "1"}, {0, 1, 5, 6}},
        {"house exact **", {.houseText = "**", .similar = false}, {7}},
        {"building exact 1, stored as « 1 »", {.buildingText = "1", .similar = false}, {3}},
        {"building exact 0", {.buildingText = "0", .similar = false}, {0, 2, 5, 6}},
        {"building exact empty", {.buildingText = "", .similar = false}, {4}},
        {"building similar 0", {.buildingText = "0"}, {0, 2, 5, 6, 7}},
        {"apartment exact 0: none", {.apartmentText = "0", .similar = false}, {0, 7}},
        {"apartment similar 0", {.apartmentText = "0"}, {0, 3, 4, 5, 7}},
        {"apartment similar 5", {.apartmentText = "5"}, {1, 2, 3, 4, 6}},
        {"apartment exact 5", {.apartmentText = "5", .similar = false}, {2}},
        {"apartment exact 05", {.apartmentText = "05", .similar = false}, {}},
        {"apartment similar 05", {.apartmentText = "05"}, {4}},
        {"apartment exact empty", {.apartmentText = "", .similar = false}, {}},
        {"apartment similar 3", {.apartmentText = "3"}, {6}, true},
        {"three criteria at once",
         {.streetText = W("Ленина"), .houseText = "12", .apartmentText = "15", .similar = false}, {1}},
        {"exact empty phone beside an exact name", {.nameText = W("Елкин"), .phoneText = "", .similar = false}, {4}},
        {"exact name that another record's name begins with", {.nameText = W("Ёлки"), .similar = false}, {}},
        {"two similar criteria", {.nameText = W("ин"), .apartmentText = "5"}, {3, 4}},
        {"ignore case", {.nameText = W("иванов"), .ignoreCase = true}, {1, 2}},
        {"ignore case, Ё", {.nameText = W("ЁЛКИН"), .similar = false, .ignoreCase = true}, {3}},
        {"ignore case, Latin", {.nameText = "ALPHA", .ignoreCase = true}, {7}},
        {"ignore case and ё",
         {.nameText = W("звездный alpha"), .similar = false, .ignoreCase = true, .yoAsYe = true}, {7}},
        {"ё as е", {.nameText = W("Елкин"), .similar = false, .yoAsYe = true}, {3, 4}},
        {"ё as е, case still counts", {.nameText = W("елкин"), .similar = false, .yoAsYe = true}, {}},
        {"street, ignore case", {.streetText = W("ЛЕНИНА"), .ignoreCase = true}, {0, 1, 2, 7}},
        {"street, ё as е", {.streetText = W("Елочная"), .yoAsYe = true}, {3, 4}},
    };
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Comparing the whole list also catches surplus hits and a wrong order, not just a missing
        // record.
        EXPECT_EQ(Search(c.criteria), Expected(c.distinct, c.fillers));
    }
}

// Stored trimmed: the search sees what the row will show, before any row is
// composed, and gives the same answer every time.
TEST_F(RecordSearchTest, HouseStoredWithABlankIsFoundBeforeItsRowIsShown)
{
    const SearchCriteria exact12{.houseText = "12", .similar = false};
    const auto first = Search(exact12);
    // D1 holds «12 » in the table, so an exact «12» reaches it only if the trailing blank is gone
    // by the time of the scan.
    EXPECT_NE(std::find(first.begin(), first.end(), kFirstDistinct + 1), first.end());
    EXPECT_EQ(ComposeAddress(*d_, kFirstDistinct + 1), W("Ленина  д.12,к.2 ,кв.15"));
    EXPECT_EQ(Search(exact12), first);
}

TEST_F(RecordSearchTest, EachSearchStartsAfresh)
{
    const auto wide = Search({});
    // The return value is not needed here; the check below reads the count that the scan left in
    // the shared list. A narrow search between two wide ones would show up as entries lost or left
    // over.
    Search({.phoneText = "123456"});
    EXPECT_EQ(d_->results.count, 1);
    EXPECT_EQ(Search({}), wide);
    Search({.nameText = W("Нет такого")});
    EXPECT_EQ(d_->results.count, 0);
}

TEST_F(RecordSearchTest, ReportsProgressEvery271Records)
{
    std::vector<std::size_t> positions;
    ScanRecords({.nameText = W("Аптека")}, d_->records, d_->streets, d_->results,
                [&](std::size_t i) { positions.push_back(i); });
    ASSERT_EQ(positions.size(), 100u);
    // The callback gets the index of the last record of each full group of 271: 270, 541, and so
    // on up to 270 + 271 * 99 = 27099. The shorter group at the end of the table is not reported.
    for (std::size_t k = 0; k < positions.size(); ++k)
        EXPECT_EQ(positions[k], 270 + 271 * k);
    EXPECT_EQ(positions.back(), 27099u);
}

TEST(RecordSearch, RecordsNotLoadedAreNeverFound)
{
    auto records = std::make_unique<RecordTable>();
    auto streets = std::make_unique<StreetTable>();
    auto results = std::make_unique<ResultList>();
    for (int i = 0; i < 3; ++i)
        records->append(kFiller);
    int calls = 0;
    // Only three records are loaded, yet progress is still reported 100 times, as for a full
    // table.
    ScanRecords({.similar = false}, *records, *streets, *results, [&](std::size_t) { ++calls; });
    EXPECT_EQ(results->count, 3);
    EXPECT_EQ(calls, 100);
    // The fillers have the phone «999», so any hit here could only come from a place that was
    // never filled.
    ScanRecords({.phoneText = "", .similar = false}, *records, *streets, *results);  // empty as unloaded ones
    EXPECT_EQ(results->count, 0);
}

// Folding makes a copy of the lead's block and of each candidate's text;
// testing a candidate must leave the block being searched alone.
TEST(RecordSearch, FoldedSearchOfTwoFieldsKeepsTheBlockItSearches)
{
    auto d = std::make_unique<Directory>();
    // Every phone contains «12», so the name alone decides, and it fits the even indices. Long
    // runs of neighbouring candidates make damage to the searched block show as missing or wrong
    // hits.
    for (std::size_t i = 0; i < kRecordCount; ++i)
        d->records.append({0, "1", "", "0", 0, "1212", W(i % 2 ? "Петров Пётр Петрович" : "Иванов Иван Иванович")});
    ScanRecords({.nameText = W("ИВАНОВ ИВАН"), .phoneText = "12", .ignoreCase = true}, d->records, d->streets,
                d->results);
    // The table has an odd number of records, hence one more even index than odd ones: five
    // records would give 0, 2 and 4, which is 5 / 2 + 1. The assertion stops the test before the
    // loop reads entries past the hits.
    ASSERT_EQ(d->results.count, kRecordCount / 2 + 1);
    for (std::size_t k = 0; k < d->results.count; ++k)
        ASSERT_EQ(d->results.entries[k], 2 * k);
}

TEST(RecordSearch, WildcardIsExactlyOneStar)
{
    EXPECT_TRUE(IsWildcard("*"));
    // The last text is a single byte that differs from the star's 0x2A only in its top bit.
    for (const char* text : {"", " *", "* ", "**", "\xAA"})
        EXPECT_FALSE(IsWildcard(text)) << text;
}

}  // namespace
