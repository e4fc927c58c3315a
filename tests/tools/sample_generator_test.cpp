/*
 * Checks the generated sample directory from two sides: through the directory loader, and through
 * a byte scanner of its own that keeps the length prefixes apart. Sample() supplies one shared
 * copy built with the default seed; the tests compare it with fresh output, fixed hashes and the
 * files written to disk. The scanner has to read record fields strictly in stored order, since
 * nothing in the bytes marks where a record begins. Texts are compared as Windows-1251 bytes, so
 * expected words pass through Cp first.
 */
#include "tools/SampleGenerator.h"
#include "tests/UniqueTemp.h"

#include "directory/Cp1251.h"
#include "directory/DirectoryLoader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <sstream>

namespace {

// How a text's length was written in the file.
enum class Prefix { oneByte, word16Short, word16Long, dword32, wideOneByte, wideWord16, wideDword32 };

struct RawText {
    std::string bytes;  // as stored; for a wide text its UTF-16LE bytes
    Prefix prefix;
};

// Walks the files' bytes on its own, to see the prefixes the loader hides.
class RawScanner {
public:
    // Keeps only a view, so the bytes must outlive the scanner.
    explicit RawScanner(std::string_view bytes) : bytes_(bytes) {}

    bool atEnd() const { return position_ == bytes_.size(); }

    // Reads size bytes, at most 4, as a little-endian number: 34 12 gives 0x1234. The cast to
    // unsigned char keeps bytes from 0x80 up from being sign-extended over the higher ones.
    std::uint32_t number(std::size_t size)
    {
        if (position_ + size > bytes_.size())
            throw std::out_of_range("scan past the end");
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < size; ++i)
            value |= std::uint32_t(static_cast<unsigned char>(bytes_[position_ + i])) << (8 * i);
        position_ += size;
        return value;
    }

    // The first byte is the length unless it is 0xFF, which announces a 16-bit word. That word is
    // the length too, except for 0xFFFE, which marks a wide text, and 0xFFFF, which puts the
    // length in the next 4 bytes. So FF 2C 01 heads 300 bytes as word16Long, and FF 05 00 heads 5
    // bytes as word16Short, although one byte would have held that length.
    RawText text()
    {
        const std::uint32_t first = number(1);
        if (first != 0xFF)
            return take(first, Prefix::oneByte);
        const std::uint32_t word = number(2);
        if (word == 0xFFFE)
            return wideText();
        if (word == 0xFFFF)
            return take(number(4), Prefix::dword32);
        return take(word, word < 0xFF ? Prefix::word16Short : Prefix::word16Long);
    }

private:
    // Called once FF FE FF has been read. The count starts over with a single byte; 0xFF there
    // moves on to a word, and 0xFFFF to 4 bytes.
    RawText wideText()
    {
        std::uint32_t units = number(1);
        Prefix prefix = Prefix::wideOneByte;
        if (units == 0xFF) {
            units = number(2);
            prefix = Prefix::wideWord16;
            if (units == 0xFFFF) {
                units = number(4);
                prefix = Prefix::wideDword32;
            }
        }
        // The count is in UTF-16 units of two bytes, so 5 units take 10 bytes.
        return take(2 * std::size_t(units), prefix);
    }

    RawText take(std::size_t size, Prefix prefix)
    {
        if (position_ + size > bytes_.size())
            throw std::out_of_range("text past the end");
        RawText result{std::string(bytes_.substr(position_, size)), prefix};
        position_ += size;
        return result;
    }

    std::string_view bytes_;
    std::size_t position_ = 0;
};

struct RawRecord {
    std::uint32_t streetIndex, apartment;
    RawText house, houseSuffix, building, phone, name;
};

// Reads until the bytes are used up exactly; a record cut short makes number or take throw
// std::out_of_range, which fails the calling test.
std::vector<RawRecord> ScanRecords(std::string_view bytes)
{
    RawScanner scan(bytes);
    std::vector<RawRecord> records;
    while (!scan.atEnd()) {
        RawRecord r{};
        r.streetIndex = scan.number(2);
        r.house = scan.text();
        r.houseSuffix = scan.text();
        r.building = scan.text();
        r.apartment = scan.number(2);
        r.phone = scan.text();
        r.name = scan.text();
        records.push_back(std::move(r));
    }
    return records;
}

std::string Cp(std::string_view utf8)
{
    std::string out;
    EXPECT_TRUE(Utf8ToCp1251(utf8, out)) << utf8;
    return out;
}

std::vector<std::string> Words(const std::string& text)
{
    std::istringstream in(text);
    return {std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
}

bool EndsWithAny(const std::string& word, std::initializer_list<const char*> utf8Endings)
{
    for (const char* ending : utf8Endings)
        if (word.ends_with(Cp(ending)))
            return true;
    return false;
}

const SampleDirectory& Sample()
{
    static const SampleDirectory sample = GenerateSample();
    return sample;
}

TEST(SampleGenerator, SameSeedGivesSameBytesAndAnotherSeedOthers)
{
    // Seed 1 is spelled out here, so this also pins the default seed that Sample() uses.
    const SampleDirectory again = GenerateSample(1);
    EXPECT_EQ(again.recordBytes, Sample().recordBytes);
    EXPECT_EQ(again.streetBytes, Sample().streetBytes);
    EXPECT_NE(GenerateSample(2).recordBytes, Sample().recordBytes);
}

// 64-bit FNV-1a: each byte is xored in before the multiplication, which wraps modulo 2^64.
// Cyrillic bytes lie above 0x7F, so without the cast a signed char would spread ones over the
// upper bits.
std::uint64_t Fnv1a(std::string_view bytes)
{
    std::uint64_t hash = 0xCBF29CE484222325ull;
    for (char c : bytes)
        hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001B3ull;
    return hash;
}

// The same figures natively and under Wine: no library's random numbers or
// ordering leak into the files. They change only with the generator itself.
TEST(SampleGenerator, GivesTheSameBytesOnEveryPlatform)
{
    EXPECT_EQ(Fnv1a(Sample().recordBytes), 0x3D5E7F6E0B35611Dull);
    EXPECT_EQ(Fnv1a(Sample().streetBytes), 0x5FC500052AFA366Aull);
}

TEST(SampleGenerator, LoadsCompletelyThroughTheCore)
{
    auto d = std::make_unique<Directory>();
    const RecordTable& records = d->records;
    const StreetTable& streets = d->streets;
    const LoadResult loaded = LoadDirectoryBytes(Sample().recordBytes, Sample().streetBytes, *d);
    EXPECT_EQ(loaded.outcome, LoadOutcome::loaded);
    EXPECT_EQ(records.loadedCount(), kRecordCount);
    EXPECT_EQ(loaded.recordTrailingBytes, 0u);
    EXPECT_EQ(loaded.streetTrailingBytes, 0u);
    EXPECT_GT(loaded.wideTexts, 0u);

    std::set<std::string> distinct(streets.names.begin(), streets.names.end());
    EXPECT_EQ(distinct.size(), kStreetCount);
    EXPECT_FALSE(distinct.contains(""));
    EXPECT_TRUE(distinct.contains(Cp("Ленина")));
    for (std::size_t i = 0; i < kRecordCount; ++i)
        ASSERT_LT(records.streetIndex(i), kStreetCount) << i;
}

TEST(SampleGenerator, UsesEveryLengthPrefixFormAndBlanksToTrim)
{
    const std::vector<RawRecord> records = ScanRecords(Sample().recordBytes);
    ASSERT_EQ(records.size(), kRecordCount);
    std::set<Prefix> forms;
    bool houseWithBlank = false, buildingWithBlanks = false;
    for (const RawRecord& r : records) {
        for (const RawText* text : {&r.house, &r.houseSuffix, &r.building, &r.phone, &r.name})
            forms.insert(text->prefix);
        // Only a text with a one-byte prefix is looked at: a wide one is UTF-16LE, where a last
        // byte 0x20 can be the high half of another character, as in 13 20 for U+2013.
        houseWithBlank |= r.house.prefix == Prefix::oneByte && r.house.bytes.ends_with(' ');
        // More than 2 bytes leaves something between the two blanks.
        buildingWithBlanks |= r.building.bytes.size() > 2 && r.building.bytes.front() == ' ' &&
                              r.building.bytes.back() == ' ';
    }
    EXPECT_EQ(forms, (std::set<Prefix>{Prefix::oneByte, Prefix::word16Short, Prefix::word16Long, Prefix::dword32,
                                       Prefix::wideOneByte, Prefix::wideWord16, Prefix::wideDword32}));
    EXPECT_TRUE(houseWithBlank);
    EXPECT_TRUE(buildingWithBlanks);

    // The street file is a bare run of kStreetCount texts; atEnd proves that nothing follows them.
    RawScanner streets(Sample().streetBytes);
    for (std::size_t i = 0; i < kStreetCount; ++i)
        streets.text();
    EXPECT_TRUE(streets.atEnd());
}

// What a reader of the sample expects of a town's directory.
TEST(SampleGenerator, LooksLikeATownDirectory)
{
    auto d = std::make_unique<Directory>();
    const RecordTable& records = d->records;
    LoadDirectoryBytes(Sample().recordBytes, Sample().streetBytes, *d);

    std::set<std::string> phones;
    std::map<std::string, std::size_t> buildings;
    std::size_t organisations = 0, privateOrOrganisation = 0, suffixes = 0;
    for (std::size_t i = 0; i < kRecordCount; ++i) {
        const std::string phone(records.text(TextField::phone, i));
        EXPECT_EQ(phone.size(), 6u) << i;
        EXPECT_EQ(phone.find_first_not_of("0123456789"), std::string::npos) << i;
        phones.insert(phone);
        ++buildings[std::string(records.text(TextField::building, i))];
        suffixes += !records.text(TextField::houseSuffix, i).empty();
        // Counts persons without an apartment as well as organisations; the last check relies on
        // that.
        privateOrOrganisation += records.apartment(i) == 0;

        const std::vector<std::string> words = Words(std::string(records.text(TextField::name, i)));
        // A person is told by three words, the last with a patronymic's ending; every other name
        // counts as an organisation.
        const bool person = words.size() == 3 && EndsWithAny(words[2], {"ич", "на"});
        if (!person) {
            ++organisations;
            EXPECT_EQ(records.apartment(i), 0) << i;
            continue;
        }
        // Иванова Мария Петровна, Иванов Иван Петрович: surname and patronymic agree.
        if (words[2].ends_with(Cp("на")))
            EXPECT_FALSE(EndsWithAny(words[0], {"ов", "ев", "ёв", "ин", "ын", "ий", "ой"})) << i;
        else
            EXPECT_FALSE(EndsWithAny(words[0], {"ова", "ева", "ёва", "ина", "ына", "ая"})) << i;
    }
    EXPECT_EQ(phones.size(), kRecordCount);
    EXPECT_GT(organisations, kRecordCount / 50);
    EXPECT_LT(organisations, kRecordCount / 6);
    EXPECT_GT(buildings["0"], kRecordCount * 8 / 10);
    for (char digit = '1'; digit <= '9'; ++digit)
        EXPECT_GT(buildings[std::string(1, digit)], 0u) << digit;
    EXPECT_GT(suffixes, 0u);
    // Organisations are expected to have apartment 0, so a larger count means that some persons
    // have it too.
    EXPECT_GT(privateOrOrganisation, organisations);
}

TEST(SampleGenerator, WritesBothFilesIntoANewFolder)
{
    const std::filesystem::path dir = UniqueTempPath("kesto_sample_test") / "nested";
    std::filesystem::remove_all(dir.parent_path());
    WriteSampleDirectory(dir, 1);
    auto contents = [&](const char* name) {
        // Binary mode, or Windows would turn CR LF into LF and the bytes could differ. A file that
        // is missing gives an empty string and fails the comparison.
        std::ifstream file(dir / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    };
    EXPECT_EQ(contents(kRecordFileName), Sample().recordBytes);
    EXPECT_EQ(contents(kStreetFileName), Sample().streetBytes);
    std::filesystem::remove_all(dir.parent_path());
}

}  // namespace
