/*
 * Builds the bytes of both sample files in memory from a seed and, on request, writes them into a
 * directory. A record maker draws each subscriber from one seeded generator and the vocabulary, a
 * table then adjusts a few records by their index, and the archive writer's functions encode the
 * result. The street file comes from the vocabulary alone. Since the draws share one generator
 * state, adding, dropping or moving a draw shifts what later draws receive for the same seed.
 */
#include "tools/SampleGenerator.h"

#include "tools/ArchiveWriter.h"
#include "tools/SampleVocabulary.h"

#include "directory/Cp1251.h"
#include "directory/DirectoryLoader.h"
#include "directory/RecordSchema.h"
#include "directory/SubscriberRecord.h"

#include <array>
#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace {

// splitmix64: our own generator, so that every platform draws the same numbers.
std::uint64_t Mix(std::uint64_t z) noexcept
{
    // Each step can be undone (the shifts are xored in, the multipliers are odd), so different
    // inputs give different outputs. Products wrap at 64 bits, which is well defined for unsigned
    // values.
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

class SampleRandom {
public:
    explicit SampleRandom(std::uint64_t seed) noexcept : state_(seed) {}

    // The state is only a counter with an odd step, mixed on the way out, so it runs through all
    // 64-bit values before repeating.
    std::uint64_t next() noexcept { return Mix(state_ += 0x9E3779B97F4A7C15ull); }
    // The result lies between 0 and bound - 1; a bound of zero would divide by zero.
    std::size_t below(std::size_t bound) noexcept { return static_cast<std::size_t>(next() % bound); }
    bool percent(unsigned chance) noexcept { return below(100) < chance; }
    // Small values more often than large ones, as with house numbers.
    std::size_t lowBelow(std::size_t bound) noexcept { return std::min(below(bound), below(bound)); }

    template <typename T>
    const T& pick(const std::vector<T>& list) noexcept
    {
        // The list must not be empty, because its size becomes the bound. The reference points
        // into the list itself.
        return list[below(list.size())];
    }

private:
    std::uint64_t state_;
};

// How each text of a record goes into the file.
struct TextForm {
    PrefixForm prefix = PrefixForm::shortest;
    bool wide = false;
};

// One form for each field (the numbers' are not used).
struct RecordForms {
    // The enumerator's value is used as the index without a check, so it must stay below the
    // number of fields.
    std::array<TextForm, kRecordFields.size()> byField;

    TextForm& operator[](RecordField field) noexcept { return byField[static_cast<std::size_t>(field)]; }
    const TextForm& operator[](RecordField field) const noexcept { return byField[static_cast<std::size_t>(field)]; }
};

void AppendText(std::string& out, const std::string& cp1251, TextForm form)
{
    if (form.wide)
        AppendWideArchiveString(out, Cp1251ToUtf16(cp1251), form.prefix);
    else
        AppendArchiveString(out, cp1251, form.prefix);
}

void AppendRecordInForms(std::string& out, const SubscriberRecord& record, const RecordForms& forms)
{
    // With default forms this gives the same bytes as AppendRecord; only the form of a text can
    // differ, never the field order.
    for (const FieldInfo& field : kRecordFields) {
        if (field.type == FieldType::number16)
            AppendUInt16(out, record.*field.number);
        else
            AppendText(out, record.*field.text, forms[field.field]);
    }
}

class RecordMaker {
public:
    explicit RecordMaker(std::uint64_t seed)
        : random_(seed), seed_(seed), words_(GetSampleVocabulary()), phoneTaken_(kPhoneRange, false)
    {
        // Some streets are long and some short: each gets its own weight.
        std::size_t total = 0;
        // Weights run from 1 to 12 and come from a hash, so they use up no draws. Running totals
        // are stored: weights 3, 5 and 2 become 3, 8 and 10.
        for (std::size_t street = 0; street < kStreetCount; ++street) {
            total += 1 + Mix(seed_ ^ (street + 1)) % 12;
            streetWeights_.push_back(total);
        }
    }

    SubscriberRecord next()
    {
        SubscriberRecord record;
        const bool organisation = random_.percent(7);
        record.streetIndex = pickStreet();
        // The smaller of two draws makes low house numbers likelier, within 1 to 150.
        const std::size_t house = 1 + random_.lowBelow(150);
        record.house = std::to_string(house);
        if (random_.percent(8))
            record.houseSuffix = random_.pick(words_.houseSuffixes);

        // Whether a house is private, and how many flats it has, belongs to the house itself.
        const std::uint64_t houseKey = Mix(seed_ ^ (record.streetIndex * 1000u + house));
        // A house number stays below 1000, so street * 1000 + house is distinct for each house:
        // street 3, house 25 gives 3025. Subscribers at the same house therefore agree on whether
        // it is private, which about a quarter are.
        const bool privateHouse = houseKey % 100 < 25;
        // The test for a private house comes first, so such a house takes no draw here and gets
        // building 0.
        const std::size_t building = !privateHouse && random_.percent(12) ? 1 + random_.lowBelow(9) : 0;
        record.building = std::to_string(building);  // "0": none
        // The house has 12 to 299 flats, taken from higher bits of its key than the private test,
        // and the apartment is drawn from 1 up to that number.
        if (!privateHouse && !organisation)
            record.apartment = static_cast<std::uint16_t>(1 + random_.below(12 + (houseKey >> 8) % 288));

        record.phone = nextPhone();
        record.name = organisation ? organisationName() : personName();
        return record;
    }

private:
    static constexpr std::size_t kPhoneFirst = 200000;
    static constexpr std::size_t kPhoneRange = 600000;

    std::uint16_t pickStreet() noexcept
    {
        // The draw is below the last total, so the search for the first total above it always
        // finds a street. With totals 3, 8 and 10, a draw of 2 gives street 0, 3 gives street 1
        // and 9 gives street 2.
        const std::size_t draw = random_.below(streetWeights_.back());
        const auto street = std::upper_bound(streetWeights_.begin(), streetWeights_.end(), draw);
        return static_cast<std::uint16_t>(street - streetWeights_.begin());
    }

    // Six digits, each number given once.
    std::string nextPhone()
    {
        // A taken number moves on to the next free one, wrapping from 599999 to 0, so phones run
        // from 200000 to 799999. The loop ends only while a number is free, so one maker must not
        // be asked for more than kPhoneRange records.
        std::size_t number = random_.below(kPhoneRange);
        while (phoneTaken_[number])
            number = (number + 1) % kPhoneRange;
        phoneTaken_[number] = true;
        return std::to_string(kPhoneFirst + number);
    }

    std::string personName()
    {
        const bool female = random_.percent(52);
        // The surname and patronymic indexes are drawn against the male lists but also used on the
        // female ones, which must be at least as long.
        const std::size_t surname = random_.below(words_.maleSurnames.size());
        const std::size_t patronymic = random_.below(words_.malePatronymics.size());
        if (female)
            return words_.femaleSurnames[surname] + ' ' + random_.pick(words_.femaleFirstNames) + ' ' +
                   words_.femalePatronymics[patronymic];
        return words_.maleSurnames[surname] + ' ' + random_.pick(words_.maleFirstNames) + ' ' +
               words_.malePatronymics[patronymic];
    }

    std::string organisationName()
    {
        if (random_.percent(60))
            return random_.pick(words_.numberedOrganisations) + std::to_string(1 + random_.lowBelow(60));
        return random_.pick(words_.namedOrganisations);
    }

    SampleRandom random_;
    std::uint64_t seed_;
    const SampleVocabulary& words_;
    std::vector<bool> phoneTaken_;
    std::vector<std::size_t> streetWeights_;
};

// A few records that use every length-prefix form of the files and carry
// blanks that the address trims; each stays an ordinary-looking entry.
struct SpecialRecord {
    // Zero-based position in the record file; an index at or past kRecordCount would never be
    // applied.
    std::size_t index;
    void (*adjust)(SubscriberRecord& record, RecordForms& forms);
};

constexpr SpecialRecord kSpecialRecords[] = {
    {11, [](SubscriberRecord&, RecordForms& forms) { forms[RecordField::name].prefix = PrefixForm::word16; }},
    {2024,
     [](SubscriberRecord& record, RecordForms&) {
         record.name = GetSampleVocabulary().longOrganisationName;  // FF and a 16-bit length
         record.building = std::to_string(0);  // none
         record.apartment = 0;
     }},
    {3571,
     [](SubscriberRecord&, RecordForms& forms) {
         forms[RecordField::phone].prefix = PrefixForm::dword32;
         // An empty suffix in this form is FF FF FF followed by four zero bytes.
         forms[RecordField::houseSuffix].prefix = PrefixForm::dword32;
     }},
    {5080, [](SubscriberRecord&, RecordForms& forms) { forms[RecordField::name] = {PrefixForm::oneByte, true}; }},
    {8117, [](SubscriberRecord&, RecordForms& forms) { forms[RecordField::name] = {PrefixForm::word16, true}; }},
    {12345,
     [](SubscriberRecord&, RecordForms& forms) {
         // The wide marker comes first and the long prefix after it, so the text starts with FF FE
         // FF FF FF FF and a four-byte length.
         forms[RecordField::name] = {PrefixForm::dword32, true};
         forms[RecordField::house] = {PrefixForm::oneByte, true};
     }},
    {15001,
     [](SubscriberRecord& record, RecordForms&) {
         record.house = "12 ";
         record.building = " 2 ";
     }},
    {19999,
     [](SubscriberRecord& record, RecordForms&) {
         // The blanks are added to the house number already drawn, which is kept.
         record.house += "  ";
         record.building = " 0 ";
     }},
    {23456,
     [](SubscriberRecord& record, RecordForms& forms) {
         record.house += " ";
         record.building = "3 ";
         forms[RecordField::building].prefix = PrefixForm::word16;
     }},
};

std::string RecordBytes(std::uint64_t seed)
{
    RecordMaker maker(seed);
    std::string bytes;
    for (std::size_t index = 0; index < kRecordCount; ++index) {
        // The record is drawn in full before any adjustment, and adjustments draw nothing, so
        // editing the table leaves the other records as they were.
        SubscriberRecord record = maker.next();
        RecordForms forms;
        for (const SpecialRecord& special : kSpecialRecords)
            if (special.index == index)
                special.adjust(record, forms);
        AppendRecordInForms(bytes, record, forms);
    }
    return bytes;
}

// Two street names go in other forms; the rest in the shortest one.
constexpr std::size_t kWideStreet = 51;
constexpr std::size_t kWord16Street = 90;

std::string StreetBytes()
{
    const std::vector<std::string>& streets = GetSampleVocabulary().streets;
    std::string bytes;
    for (std::size_t index = 0; index < streets.size(); ++index) {
        if (index == kWideStreet)
            AppendWideArchiveString(bytes, Cp1251ToUtf16(streets[index]), PrefixForm::oneByte);
        else if (index == kWord16Street)
            AppendArchiveString(bytes, streets[index], PrefixForm::word16);
        else
            AppendArchiveString(bytes, streets[index]);
    }
    return bytes;
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    // Binary mode keeps Windows from turning each 0A byte into 0D 0A; truncation drops the tail of
    // a longer old file.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    file.close();
    // Checked after closing, since buffered bytes may fail only when flushed. A failed open ends
    // here too.
    if (!file)
        throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

SampleDirectory GenerateSample(std::uint64_t seed)
{
    return {RecordBytes(seed), StreetBytes()};
}

void WriteSampleDirectory(const std::filesystem::path& dir, std::uint64_t seed)
{
    // Both files are generated before the disk is touched, but a failure on the second leaves the
    // first one written.
    const SampleDirectory sample = GenerateSample(seed);
    std::filesystem::create_directories(dir);
    WriteFile(dir / kRecordFileName, sample.recordBytes);
    WriteFile(dir / kStreetFileName, sample.streetBytes);
}
