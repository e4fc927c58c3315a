// The core of the results list's copy, sort and export: row lines, sort
// keys, and the CSV text.
#include "tests/directory/SampleFiles.h"

#include "directory/Directory.h"
#include "directory/ResultsCsv.h"
#include "directory/RowLines.h"
#include "directory/RowText.h"
#include "directory/SortKeys.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The fields that vary between the rows of a test; Make() sets the building itself and leaves the
// suffix and apartment at their defaults.
struct Row {
    const char* name;   // UTF-8 here, Windows-1251 in the table
    const char* phone;
    std::uint16_t street;
    const char* house;
};

// Builds a directory whose record i comes from rows[i]. Names are converted to Windows-1251, while
// phone and house are stored byte for byte and so should stay ASCII. The building is «0», which
// the address leaves out; an empty one would add «,к. » to every expected text.
std::unique_ptr<Directory> Make(const std::vector<Row>& rows)
{
    auto d = std::make_unique<Directory>();
    d->streets.names[0] = W("Ленина");
    d->streets.names[1] = W("Арбат");
    for (const Row& row : rows) {
        SubscriberRecord r;
        r.name = W(row.name);
        r.phone = row.phone;
        r.streetIndex = row.street;
        r.house = row.house;
        r.building.assign(1, '0');  // GCC 12 warns falsely (-Wrestrict) on assigning a literal here
        d->records.append(r);
    }
    // Row i now shows record i, so the tests can use the same number for both.
    d->results.setIdentity();
    return d;
}

// Takes the entries by value, so the caller's list stays in its first order and can be sorted
// again by another column or direction.
std::vector<std::uint16_t> Sorted(const SortKeys& keys, std::vector<std::uint16_t> entries, int column, bool up)
{
    keys.sort(entries, column, up);
    return entries;
}

TEST(RowLines, NamePhoneAddressOrThePhoneAloneOneLineEachInTheGivenOrder)
{
    const auto d = Make({{"Иванов И.И.", "123456", 0, "1"}, {"ООО \"Ромашка\"", "2-34-56", 1, "7"}});
    const int rows[] = {1, 0};
    // Tabs part the columns and a line break stands between rows, not after the last one. The
    // blank at the end of each line belongs to the address itself.
    EXPECT_EQ(RowLines(*d, rows, RowLineFields::allColumns),
              W("ООО \"Ромашка\"\t2-34-56\tАрбат  д.7 \r\nИванов И.И.\t123456\tЛенина  д.1 "));
    EXPECT_EQ(RowLines(*d, rows, RowLineFields::phone), "2-34-56\r\n123456");
    EXPECT_EQ(RowLines(*d, {}, RowLineFields::phone), "");
}

TEST(SortKeys, NamesInRussianOrderCaseIgnoredYoBesideYeTiesInFileOrder)
{
    const auto d = Make({
        {"ежов", "1", 0, "1"},    // 0
        {"Ёлкин", "1", 0, "1"},   // 1: ё after е, before ж
        {"Жуков", "1", 0, "1"},   // 2
        {"Елкин", "1", 0, "1"},   // 3
        {"абрамов", "1", 0, "1"}, // 4
        {"АБРАМОВ", "1", 0, "1"}, // 5: the same key as 4
        {"Smith", "1", 0, "1"},   // 6: Latin before Cyrillic
        {"яковлев", "1", 0, "1"}, // 7
    });
    SortKeys keys;
    keys.make(*d);
    const std::vector<std::uint16_t> all{0, 1, 2, 3, 4, 5, 6, 7};
    EXPECT_EQ(Sorted(keys, all, kNameColumn, true), (std::vector<std::uint16_t>{6, 4, 5, 0, 3, 1, 2, 7}));
    // Not simply the first list reversed: records 4 and 5 have equal keys and keep their file
    // order in both directions.
    EXPECT_EQ(Sorted(keys, all, kNameColumn, false), (std::vector<std::uint16_t>{7, 2, 1, 3, 0, 4, 5, 6}));
    // A part of the list sorts alone; the records not loaded sort as empty.
    EXPECT_EQ(Sorted(keys, {7, 2, 6}, kNameColumn, true), (std::vector<std::uint16_t>{6, 2, 7}));
}

TEST(SortKeys, PhonesByTheirDigitsAsANumberAddressesByStreetAndHouse)
{
    const auto d = Make({
        {"a", "9-99", 0, "2"},     // 0: 999
        {"b", "1000", 1, "10"},    // 1
        {"c", "(0)12", 0, "10"},   // 2: 12
        {"d", "", 1, "2"},         // 3: no digits, first
        {"e", "99-9", 0, "2"},     // 4: 999 again, after 0
    });
    SortKeys keys;
    keys.make(*d);
    const std::vector<std::uint16_t> all{0, 1, 2, 3, 4};
    // The phones count as none, 12, 999, 999 and 1000. Compared as text, «1000» would come before
    // «9-99».
    EXPECT_EQ(Sorted(keys, all, kPhoneColumn, true), (std::vector<std::uint16_t>{3, 2, 0, 4, 1}));
    EXPECT_EQ(Sorted(keys, all, kPhoneColumn, false), (std::vector<std::uint16_t>{1, 0, 4, 2, 3}));
    // «Арбат  д.2 » < «Арбат  д.10 » < «Ленина  д.2 » < «Ленина  д.10 »
    EXPECT_EQ(Sorted(keys, all, kAddressColumn, true), (std::vector<std::uint16_t>{3, 1, 0, 4, 2}));
    EXPECT_EQ(Sorted(keys, all, 3, true), all) << "no such column: left as it is";
}

// The street alphabetically; house, suffix, building and apartment with
// their numbers compared as numbers.
TEST(SortKeys, AddressesCompareHousesBuildingsAndApartmentsAsNumbers)
{
    struct Address {
        std::uint16_t street;
        const char* house;
        const char* suffix;
        const char* building;
        std::uint16_t apartment;
    };
    const Address addresses[] = {
        {0, "10", "", "0", 0},   // 0
        {0, "1/3", "", "0", 0},  // 1
        {0, "100", "", "0", 0},  // 2
        {0, "1", "", "0", 0},    // 3
        {0, "11", "", "0", 0},   // 4
        {0, "2", "", "0", 115},  // 5
        {0, "2", "", "0", 2},    // 6
        {1, "5", "", "0", 0},    // 7: Арбат before Ленина
        {0, "2", "", "10", 0},   // 8
        {0, "2", "", "2", 0},    // 9
        {0, "2", "а", "0", 0},   // 10
        {0, "02", "", "0", 2},   // 11: the same number as 6
    };
    Directory d;
    d.streets.names[0] = W("Ленина");
    d.streets.names[1] = W("Арбат");
    for (const Address& a : addresses) {
        SubscriberRecord r;
        r.streetIndex = a.street;
        r.house = a.house;
        r.houseSuffix = W(a.suffix);
        r.building = a.building;
        r.apartment = a.apartment;
        d.records.append(r);
    }
    d.results.setIdentity();
    SortKeys keys;
    keys.make(d);
    std::vector<std::uint16_t> all(std::size(addresses));
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i] = static_cast<std::uint16_t>(i);
    // House 2 shows the order of the parts. Without a suffix come building 0 with apartments 2, 2
    // and 115, then buildings 2 and 10; the suffix «а» follows all of these, because it is
    // compared before the building. House «1/3» stands after «1» and before «2».
    const std::vector<std::uint16_t> up{7, 3, 1, 6, 11, 5, 9, 8, 10, 0, 4, 2};
    EXPECT_EQ(Sorted(keys, all, kAddressColumn, true), up);
    EXPECT_EQ(Sorted(keys, all, kAddressColumn, false), (std::vector<std::uint16_t>{2, 4, 0, 10, 8, 9, 5, 6, 11, 1, 3, 7}))
        << "the other way, equal addresses still in file order";
    // The records not loaded come first, as empty addresses.
    EXPECT_EQ(Sorted(keys, {20000, 7, 3}, kAddressColumn, true), (std::vector<std::uint16_t>{20000, 7, 3}));
}

TEST(ResultsCsv, Utf8WithAMarkAHeaderAndQuotedFieldsWhereNeeded)
{
    const auto d = Make({{"Иванов, Иван", "12\"34", 0, "1"}, {"Пётр", "5", 1, "2"}});
    const std::uint16_t order[] = {1, 0};
    // The first column is the record's index, not its place in the list, so it reads 1 and then 0.
    // A comma or a quote puts the field in quotes, and an inner quote is doubled: 12"34 becomes
    // "12""34". Unlike the copied row lines, the last line ends with a line break too.
    EXPECT_EQ(ResultsCsv(*d, order),
              "\xEF\xBB\xBF" "index,name,phone,address\r\n"
              "1,Пётр,5,Арбат  д.2 \r\n"
              "0,\"Иванов, Иван\",\"12\"\"34\",Ленина  д.1 \r\n");
    // With no rows the mark and the header are still written.
    EXPECT_EQ(ResultsCsv(*d, {}), "\xEF\xBB\xBF" "index,name,phone,address\r\n");
}

}  // namespace
