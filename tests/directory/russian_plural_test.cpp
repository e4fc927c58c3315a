/*
 * Checks that a count is written with the right Russian form of its noun, for both the record and
 * the byte noun.
 */
#include "directory/RussianPlural.h"

#include <gtest/gtest.h>

TEST(RussianPluralTest, TheNounAgreesWithTheCount)
{
    // The last digit picks the form: 1, then 2 to 4, then the rest. Numbers ending in 11 to 14
    // take the third form regardless, so 111 goes with 5, but 101 with 1 and 122 with 2.
    const struct {
        std::uint64_t count;
        const char* records;
        const char* bytes;
    } cases[] = {
        {0, "0 записей", "0 байтов"},         {1, "1 запись", "1 байт"},
        {2, "2 записи", "2 байта"},           {4, "4 записи", "4 байта"},
        {5, "5 записей", "5 байтов"},         {11, "11 записей", "11 байтов"},
        {12, "12 записей", "12 байтов"},      {14, "14 записей", "14 байтов"},
        {21, "21 запись", "21 байт"},         {23, "23 записи", "23 байта"},
        {101, "101 запись", "101 байт"},      {111, "111 записей", "111 байтов"},
        {112, "112 записей", "112 байтов"},   {122, "122 записи", "122 байта"},
        {27135, "27135 записей", "27135 байтов"}, {27134, "27134 записи", "27134 байта"},
        {1000000001, "1000000001 запись", "1000000001 байт"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CountOf(c.count, kRecordNoun), c.records);
        EXPECT_EQ(CountOf(c.count, kByteNoun), c.bytes);
    }
}
