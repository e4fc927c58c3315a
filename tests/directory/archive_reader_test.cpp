/*
 * Checks how the archive reader decodes length-prefixed strings, narrow and UTF-16, and how it
 * reports damaged input. Tables of raw bytes drive the tests: each case is wrapped in known
 * neighbouring items and read from memory, so a wrong number of consumed bytes shows up in the
 * offset or in the next item. Failures must arrive as ReadError, carrying the file name, the start
 * of the failing item and its description.
 */
#include "directory/ArchiveReader.h"
#include "directory/ReadError.h"
#include "tests/directory/SampleFiles.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

struct PrefixCase {
    const char* label;
    std::string bytes;  // prefix and text
    std::string text;   // as stored
};

std::string Bytes(std::size_t count, char c) { return std::string(count, c); }

std::vector<PrefixCase> PrefixCases()
{
    // Lengths are little-endian: 2C 01 is 0x012C = 300, and 70 11 01 00 is 0x00011170 = 70000.
    // After the FF FE FF marker the length counts 16-bit units, so 03 is followed by six bytes. In
    // the last case five units give four characters: A, a surrogate pair that becomes one question
    // mark, a lone surrogate and a character outside Windows-1251. The s suffix keeps the zero
    // bytes, which would otherwise end the literal.
    return {
        {"00 empty", "\x00"s, ""},
        {"FE = 254", "\xFE"s + Bytes(254, 'a'), Bytes(254, 'a')},
        {"FF FF 00 = 255", "\xFF\xFF\x00"s + Bytes(255, 'b'), Bytes(255, 'b')},
        {"FF 05 00 = 5", "\xFF\x05\x00"s + "12345", "12345"},
        {"FF 00 00 = 0", "\xFF\x00\x00"s, ""},
        {"FF 2C 01 = 300", "\xFF\x2C\x01"s + Bytes(300, 'c'), Bytes(300, 'c')},
        {"FF FF FF 70 11 01 00 = 70000", "\xFF\xFF\xFF\x70\x11\x01\x00"s + Bytes(70000, 'd'), Bytes(70000, 'd')},
        {"FF FF FF FE FF 00 00 = 65534", "\xFF\xFF\xFF\xFE\xFF\x00\x00"s + Bytes(65534, 'e'), Bytes(65534, 'e')},
        {"wide one byte", "\xFF\xFE\xFF\x03\x14\x04\x3E\x04\x3C\x04"s, "\xC4\xEE\xEC"},
        {"wide FF 03 00", "\xFF\xFE\xFF\xFF\x03\x00\x14\x04\x3E\x04\x3C\x04"s, "\xC4\xEE\xEC"},
        {"wide FF FF FF 03 00 00 00", "\xFF\xFE\xFF\xFF\xFF\xFF\x03\x00\x00\x00\x14\x04\x3E\x04\x3C\x04"s,
         "\xC4\xEE\xEC"},
        {"wide empty", "\xFF\xFE\xFF\x00"s, ""},
        {"wide, no 1251 form", "\xFF\xFE\xFF\x05\x41\x00\x3D\xD8\x00\xDE\x00\xD8\x2D\x4E"s, "A???"},
    };
}

// Each form read through a tiny buffer and through the record file's buffer;
// the byte after the text must be the next thing read.
TEST(ArchiveReader, ReadsEveryPrefixForm)
{
    // With 16 bytes the longer texts span many refills, while 250112 bytes hold even the
    // 70000-byte case whole.
    for (std::size_t bufferSize : {std::size_t{16}, std::size_t{250112}}) {
        for (const PrefixCase& c : PrefixCases()) {
            SCOPED_TRACE(std::string(c.label) + ", buffer " + std::to_string(bufferSize));
            const std::string bytes = "\x07\x00"s + c.bytes + "\x02Z!";
            MemorySource source(bytes);
            ArchiveReader archive(source, "t", bufferSize);
            EXPECT_EQ(archive.readUInt16("n"), 7);
            EXPECT_EQ(archive.readString("text"), c.text);
            // The offset counts prefix and text together: FF 05 00 and 12345 make 8 bytes, so it
            // stands at 10 after the leading number.
            EXPECT_EQ(archive.offset(), 2 + c.bytes.size());
            EXPECT_EQ(archive.readString("next"), "Z!");
            EXPECT_EQ(archive.remaining(), 0u);
        }
    }
}

TEST(ArchiveReader, CountsWideTexts)
{
    const std::string bytes = "\x01x\xFF\xFE\xFF\x01\x41\x00\xFF\xFE\xFF\x00"s;
    MemorySource source(bytes);
    ArchiveReader archive(source, "t", 4096);
    EXPECT_EQ(archive.readString("a"), "x");
    EXPECT_EQ(archive.readString("b"), "A");
    EXPECT_EQ(archive.readString("c"), "");
    // The empty wide text counts too, while the narrow one does not.
    EXPECT_EQ(archive.wideTexts(), 2u);
}

struct BadCase {
    const char* label;
    std::string bytes;
    bool number;             // read a 16-bit number first
    // Counted from the start of the case's own bytes; the test adds the two bytes it puts in
    // front.
    std::uint64_t offset;    // where the failing item begins
    const char* problem;     // part of the message
};

TEST(ArchiveReader, ReportsDamageWithFileOffsetAndItem)
{
    // The literal "\x05" is split from "abc" because a, b and c are hex digits and would join the
    // escape. In the odd wide case two units need four bytes but three remain, so the check must
    // compare bytes, not units.
    const BadCase cases[] = {
        {"no bytes", "", false, 0, "кончился"},
        {"one byte of a number", "\x07"s, true, 0, "кончился"},
        {"cut inside the prefix", "\xFF\x05"s, false, 0, "кончился"},
        {"cut inside the 32-bit length", "\xFF\xFF\xFF\x01\x00"s, false, 0, "кончился"},
        {"length past the end", "\x05" "abc"s, false, 0, "больше, чем осталось"},
        {"4 GB length in 1 KB", "\xFF\xFF\xFF\xFF\xFF\xFF\xFF"s + Bytes(1024, 'x'), false, 0, "4294967295"},
        {"wide length past the end", "\xFF\xFE\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x7F" "ab"s, false, 0,
         "больше, чем осталось"},
        {"odd wide bytes at the end", "\xFF\xFE\xFF\x02\x41\x00\x42"s, false, 0, "больше, чем осталось"},
        {"second wide marker", "\xFF\xFE\xFF\xFF\xFE\xFF\x01\x41\x00"s, false, 0, "второй признак"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.label);
        // The leading item makes the expected offset differ from zero, and a cut-off item must
        // still be reported at its start, not where the bytes ran out.
        const std::string bytes = "\x01q"s + c.bytes;  // the failing item starts at offset 2
        MemorySource source(bytes);
        ArchiveReader archive(source, "test.TTT", 16);
        ASSERT_EQ(archive.readString("first"), "q");
        try {
            if (c.number)
                archive.readUInt16("поле «квартира»");
            else
                archive.readString("поле «дом»");
            // FAIL returns from the whole test, so the cases after this one are not run.
            FAIL() << "no error";
        } catch (const ReadError& error) {
            EXPECT_EQ(error.fileName(), "test.TTT");
            EXPECT_EQ(error.offset(), 2 + c.offset);
            const std::string message = error.what();
            EXPECT_NE(message.find("test.TTT"), std::string::npos) << message;
            // The space after the 2 keeps an offset such as 20 from matching.
            EXPECT_NE(message.find("смещении 2 "), std::string::npos) << message;
            EXPECT_NE(message.find(c.number ? "поле «квартира»" : "поле «дом»"), std::string::npos) << message;
            EXPECT_NE(message.find(c.problem), std::string::npos) << message;
        }
    }
}

// The length is checked against the file before any memory is taken for it.
TEST(ArchiveReader, HugeLengthFailsWithoutAllocating)
{
    // The length is 0xFFFFFFF0 = 4294967280, with 1024 bytes behind it. Only ReadError satisfies
    // the check below, so a std::bad_alloc from trying to reserve that much would fail the test.
    const std::string bytes = "\xFF\xFF\xFF\xF0\xFF\xFF\xFF"s + Bytes(1024, 'x');
    MemorySource source(bytes);
    ArchiveReader archive(source, "UUUU.str", 4096);
    EXPECT_THROW(archive.readString("x"), ReadError);
}

}  // namespace
