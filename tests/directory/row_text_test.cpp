/*
 * Checks the text a results row shows: the address composed from a record's parts, the cell of a
 * given row and column, and the cut that fits a text into a caller's buffer. Rows reach their
 * records through the result list, so the directories here start with row i showing record i, and
 * single entries are then changed.
 */
#include "directory/RowText.h"
#include "tests/directory/SampleFiles.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

std::unique_ptr<Directory> WithStreet()
{
    auto d = std::make_unique<Directory>();
    d->streets.names[3] = W("Ленина");
    d->results.setIdentity();
    return d;
}

TEST(ComposeAddress, BuildsTheAddressOfEachKind)
{
    // Only blanks are trimmed, and only in places: the house loses those at its end but keeps
    // those in front, and the suffix keeps both. The building is left out when it trims to exactly
    // «0», so «00», an empty text and a tab before the zero all stay. Apartment 0 is left out.
    const struct {
        const char* house;
        const char* suffix;
        const char* building;
        std::uint16_t apartment;
        const char* address;  // UTF-8 here, Windows-1251 in the table
    } cases[] = {
        {"12", "а", "0", 0, "Ленина  д.12а "},
        {"12", "а", "2", 15, "Ленина  д.12а,к.2 ,кв.15"},
        {"12", "", "0", 15, "Ленина  д.12 ,кв.15"},
        {"12", "", "", 0, "Ленина  д.12,к. "},
        {"12  ", "", " 0 ", 7, "Ленина  д.12 ,кв.7"},
        {"12", "", "00", 0, "Ленина  д.12,к.00 "},
        {"  12", "", "0", 0, "Ленина  д.  12 "},
        {"12", " а ", "\t0", 65535, "Ленина  д.12 а ,к.\t0 ,кв.65535"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        auto d = WithStreet();
        d->records.append({3, c.house, W(c.suffix), c.building, c.apartment, "", ""});
        EXPECT_EQ(ComposeAddress(*d, 0), W(c.address));
    }
}

TEST(ComposeAddress, WritesWindows1251Bytes)
{
    auto d = WithStreet();
    d->records.append({3, "1", "", "2", 3, "", ""});
    EXPECT_EQ(ComposeAddress(*d, 0), "\xCB\xE5\xED\xE8\xED\xE0  \xE4.1,\xEA.2 ,\xEA\xE2.3");
}

TEST(CellText, GivesNamePhoneOrAddressOfTheRowsRecord)
{
    auto d = WithStreet();
    d->records.append({3, "1", "", "0", 0, "111", "first"});
    d->records.append({3, "2", "", "0", 0, " 222 ", " second "});
    // Rows 0 and 1 now both show record 1, which tells a lookup through the list from a direct
    // one.
    d->results.entries[0] = 1;
    EXPECT_EQ(CellText(*d, 0, kNameColumn), " second ");
    EXPECT_EQ(CellText(*d, 0, kPhoneColumn), " 222 ");
    EXPECT_EQ(CellText(*d, 0, kAddressColumn), W("Ленина  д.2 "));
    EXPECT_EQ(CellText(*d, 1, kNameColumn), " second ");
    EXPECT_FALSE(CellText(*d, 0, 3));
    EXPECT_FALSE(CellText(*d, 0, -1));
    EXPECT_FALSE(CellText(*d, -1, kNameColumn));
    EXPECT_FALSE(CellText(*d, static_cast<int>(kRecordCount), kNameColumn));
    EXPECT_FALSE(CellText(*d, 2, kNameColumn)) << "record 2 was never loaded";
    // An entry can also point beyond the table; the cell then has no text.
    d->results.entries[5] = 65535;
    EXPECT_FALSE(CellText(*d, 5, kNameColumn));
}

TEST(CutForBuffer, CutsToTheBufferLessOneByte)
{
    // One byte is kept for the closing zero: size 4 leaves three bytes, and 7 is the first that
    // takes all six.
    const struct {
        int cchTextMax;
        const char* expected;  // what the buffer takes before its zero
    } cases[] = {
        {-1, ""},
        {0, ""},
        {1, ""},
        {4, "\xC0\xEF\xF2"},
        {6, "\xC0\xEF\xF2\xE5\xEA"},
        {7, "\xC0\xEF\xF2\xE5\xEA\xE0"},
        {16, "\xC0\xEF\xF2\xE5\xEA\xE0"},
    };
    const std::string text = "\xC0\xEF\xF2\xE5\xEA\xE0";  // Аптека
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cchTextMax);
        const std::string_view cut = CutForBuffer(text, c.cchTextMax);
        EXPECT_EQ(cut, c.expected);
        EXPECT_EQ(cut.data(), text.data()) << "a view of the text itself";
    }
}

}  // namespace
