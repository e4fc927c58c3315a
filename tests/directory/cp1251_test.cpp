/*
 * Checks the Windows-1251 conversions both ways, for single characters and whole strings. Single
 * codes are compared with a table, then all 256 bytes must come back unchanged through UTF-16 and
 * UTF-8. The ways back differ on characters the code page lacks: the lossy one writes question
 * marks, the UTF-8 one refuses the whole text.
 */
#include "directory/Cp1251.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Cp1251, MapsTheLettersAndSigns)
{
    const struct {
        unsigned char byte;
        char32_t codePoint;
    } cases[] = {
        {0x41, U'A'},   {0xC0, U'А'},   {0xDF, U'Я'},   {0xE0, U'а'},    {0xFF, U'я'},   {0xA8, U'Ё'},
        {0xB8, U'ё'},   {0xB9, U'№'},   {0x88, U'€'},   {0x80, U'Ђ'},    {0xA5, U'Ґ'},   {0xB4, U'ґ'},
        {0xA0, 0x00A0}, {0x96, U'–'},   {0xAB, U'«'},   {0xBB, U'»'},    {0xB2, U'І'},   {0x9F, U'џ'},
        {0x98, 0x0098},  // no character in Windows-1251: kept as the C1 control, like Windows does
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.byte));
        EXPECT_EQ(Cp1251ToCodePoint(c.byte), c.codePoint);
        char back = 0;
        ASSERT_TRUE(CodePointToCp1251(c.codePoint, back));
        EXPECT_EQ(static_cast<unsigned char>(back), c.byte);
    }
}

TEST(Cp1251, EveryByteSurvivesBothRoundTrips)
{
    std::string all;
    // An int counter, since an unsigned char would wrap from 255 to 0 and never end the loop.
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    EXPECT_EQ(Utf16ToCp1251Lossy(Cp1251ToUtf16(all)), all);
    std::string back;
    ASSERT_TRUE(Utf8ToCp1251(Cp1251ToUtf8(all), back));
    EXPECT_EQ(back, all);
}

TEST(Cp1251, LossyConversionPutsOneQuestionMarkPerCharacter)
{
    EXPECT_EQ(Utf16ToCp1251Lossy(u"Дом"), "\xC4\xEE\xEC");
    EXPECT_EQ(Utf16ToCp1251Lossy(u"a\U0001F600b"), "a?b");          // a pair is one character
    EXPECT_EQ(Utf16ToCp1251Lossy(std::u16string(u"\xD800x")), "?x");  // lone surrogates
    EXPECT_EQ(Utf16ToCp1251Lossy(std::u16string(u"x\xDC00")), "x?");
    EXPECT_EQ(Utf16ToCp1251Lossy(u"中ä"), "??");
}

TEST(Cp1251, Utf8InputIsCheckedAndLeavesOutputAloneOnFailure)
{
    std::string out = "unchanged";
    ASSERT_TRUE(Utf8ToCp1251("Ёлка №5", out));
    // The literal is split before the 5, or the escape would take it as a third hex digit.
    EXPECT_EQ(out, "\xA8\xEB\xEA\xE0 \xB9" "5");
    out = "unchanged";
    // In turn: a letter outside the code page, an overlong form, an encoded surrogate, a cut
    // sequence, a code above U+10FFFF, and a bad byte after a good one.
    for (const char* bad : {"中", "\xC0\x80", "\xED\xA0\x80", "\xD0", "\xF5\x80\x80\x80", "a\xFF"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(Utf8ToCp1251(bad, out));
        EXPECT_EQ(out, "unchanged");
    }
    EXPECT_EQ(Cp1251ToUtf8("\xC4\xEE\xEC"), "Дом");
}

}  // namespace
