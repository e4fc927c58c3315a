// The record search over a fixed directory with fuzzed criteria: six texts
// (each the wildcard or any bytes), the matching mode and the command-line
// tool's folding flags. The hits must be exactly those that a plain
// record-by-record test finds: no hit from bytes of two neighbouring texts,
// none missed, no read outside a text or the street table.
//   byte 0: bit 0 similar, bit 1 ignore case, bit 2 ё as е;
//   then six criteria (phone, name, street, house, building, apartment), each
//   a length byte (0xFF: the wildcard) and that many bytes.
#include "FuzzCheck.h"
#include "FuzzInput.h"

#include "directory/RecordSearch.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Lower case for the Latin and Cyrillic letters of Windows-1251, written
// out by hand: the upper-case byte and its lower-case partner.
constexpr std::pair<unsigned char, unsigned char> kCyrillicPairs[] = {
    {0x80, 0x90}, {0x81, 0x83}, {0x8A, 0x9A}, {0x8C, 0x9C}, {0x8D, 0x9D}, {0x8E, 0x9E}, {0x8F, 0x9F},
    {0xA1, 0xA2}, {0xA3, 0xBC}, {0xA5, 0xB4}, {0xA8, 0xB8}, {0xAA, 0xBA}, {0xAF, 0xBF}, {0xB2, 0xB3},
    {0xBD, 0xBE},
};
constexpr unsigned char kYo = 0xB8, kCapitalYo = 0xA8, kYe = 0xE5, kCapitalYe = 0xC5;

using Fold = std::array<unsigned char, 256>;

Fold MakeFold(bool ignoreCase, bool yoAsYe)
{
    Fold fold;
    for (int b = 0; b < 256; ++b)
        fold[b] = static_cast<unsigned char>(b);
    if (yoAsYe) {
        fold[kYo] = kYe;
        fold[kCapitalYo] = kCapitalYe;
    }
    if (ignoreCase) {
        for (int b = 'A'; b <= 'Z'; ++b)
            fold[b] = static_cast<unsigned char>(b + 0x20);
        for (int b = 0xC0; b <= 0xDF; ++b)
            fold[b] = static_cast<unsigned char>(b + 0x20);
        for (auto [upper, lower] : kCyrillicPairs)
            fold[upper] = lower;
        if (yoAsYe)
            fold[kCapitalYo] = fold[kYo] = kYe;
    }
    return fold;
}

std::string Folded(std::string_view text, const Fold& fold)
{
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(fold[static_cast<unsigned char>(c)]);
    return out;
}

// Texts built from a few bytes, so that fuzzed criteria meet them often,
// also across the border of two neighbouring texts: Latin and Cyrillic
// letters in both cases, ё/Ё/е/Е, digits, blanks, the star.
constexpr unsigned char kAlphabet[] = {'a', 'b', 'A', 'B', ' ', '1', '2', '0', '*', 0xC0, 0xE0,
                                       0xA8, 0xB8, 0xC5, 0xE5, 0x80, 0x90, 0xDF, 0xFF};

struct Random {
    std::uint32_t state = 12345;
    std::uint32_t next() noexcept
    {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    std::string text(std::size_t most)
    {
        std::size_t length = next() % (most + 1);
        if (next() % 50 == 0)
            length = 40 + next() % 300;  // long enough for the block-wise passes
        std::string out;
        for (std::size_t i = 0; i < length; ++i)
            out += static_cast<char>(kAlphabet[next() % sizeof kAlphabet]);
        return out;
    }
};

struct Directory {
    RecordTable records;
    StreetTable streets;
    // The stored texts of each record and field under each folding (index:
    // ignoreCase + 2 * yoAsYe), as the plain test sees them.
    std::array<std::array<std::vector<std::string>, 5>, 4> folded;  // phone, name, house, building, apartment
    std::array<std::array<std::string, kStreetCount>, 4> foldedStreets;
};

const Directory& TheDirectory()
{
    static const std::unique_ptr<Directory> directory = [] {
        auto d = std::make_unique<Directory>();
        Random random;
        for (std::size_t i = 0; i < kStreetCount; ++i)
            d->streets.names[i] = i % 13 == 0 ? d->streets.names[i / 2] : random.text(6);  // some twice
        for (std::size_t i = 0; i < kRecordCount; ++i) {
            SubscriberRecord r;
            const std::uint32_t pick = random.next() % 100;
            r.streetIndex = static_cast<std::uint16_t>(pick == 0 ? 91 : pick == 1 ? 65535 : random.next() % kStreetCount);
            r.house = random.text(4) + (random.next() % 4 == 0 ? "  " : "");
            r.houseSuffix = random.text(2);
            r.building = (random.next() % 4 == 0 ? " " : "") + random.text(2) + (random.next() % 4 == 0 ? " " : "");
            r.apartment = static_cast<std::uint16_t>(random.next() % 5 == 0 ? 0 : random.next() % 1200);
            r.phone = random.text(7);
            r.name = random.text(24);
            d->records.append(r);
        }
        for (int mode = 0; mode < 4; ++mode) {
            const Fold fold = MakeFold(mode & 1, mode & 2);
            for (std::size_t i = 0; i < kRecordCount; ++i) {
                const TextField fields[] = {TextField::phone, TextField::name, TextField::house, TextField::building};
                for (std::size_t f = 0; f < 4; ++f)
                    d->folded[mode][f].push_back(Folded(d->records.text(fields[f], i), fold));
                d->folded[mode][4].push_back(std::to_string(d->records.apartment(i)));  // "%u"
            }
            for (std::size_t s = 0; s < kStreetCount; ++s)
                d->foldedStreets[mode][s] = Folded(d->streets.names[s], fold);
        }
        return d;
    }();
    return *directory;
}

bool TextMeets(std::string_view field, const std::string& criterion, bool similar)
{
    return similar ? field.find(criterion) != std::string_view::npos : field == criterion;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const Directory& d = TheDirectory();
    FuzzInput input(data, size);
    const std::uint8_t flags = input.takeByte();
    SearchCriteria criteria;
    criteria.similar = flags & 1;
    criteria.ignoreCase = flags & 2;
    criteria.yoAsYe = flags & 4;
    std::string* const texts[] = {&criteria.phoneText, &criteria.nameText, &criteria.streetText,
                                  &criteria.houseText, &criteria.buildingText, &criteria.apartmentText};
    for (std::string* text : texts) {
        const std::uint8_t length = input.rest().empty() ? 0xFF : input.takeByte();
        *text = length == 0xFF ? std::string("*") : std::string(input.takeBytes(length));
    }

    auto results = std::make_unique<ResultList>();
    std::size_t progressCalls = 0;
    ScanRecords(criteria, d.records, d.streets, *results, [&](std::size_t i) {
        FUZZ_CHECK(i == progressCalls * kProgressStep + kProgressStep - 1);
        ++progressCalls;
    });
    FUZZ_CHECK(progressCalls == kRecordCount / kProgressStep);

    // The plain test, record by record.
    const int mode = criteria.ignoreCase + 2 * criteria.yoAsYe;
    const Fold fold = MakeFold(criteria.ignoreCase, criteria.yoAsYe);
    const std::string* const fieldCriteria[] = {&criteria.phoneText, &criteria.nameText, &criteria.houseText,
                                                &criteria.buildingText, &criteria.apartmentText};
    std::array<std::string, 5> folded;
    for (std::size_t f = 0; f < 5; ++f)
        folded[f] = Folded(*fieldCriteria[f], fold);
    const std::string street = Folded(criteria.streetText, fold);
    const bool anyStreet = IsWildcard(criteria.streetText);

    std::size_t expected = 0;
    for (std::size_t i = 0; i < kRecordCount; ++i) {
        bool meets = true;
        for (std::size_t f = 0; f < 5 && meets; ++f)
            meets = IsWildcard(*fieldCriteria[f]) || TextMeets(d.folded[mode][f][i], folded[f], criteria.similar);
        if (meets && !anyStreet) {
            const std::uint16_t index = d.records.streetIndex(i);
            meets = index < kStreetCount && d.foldedStreets[mode][index] == street;
        }
        if (!meets)
            continue;
        FUZZ_CHECK(expected < results->count && results->entries[expected] == i);
        ++expected;
    }
    FUZZ_CHECK(results->count == expected);
    return 0;
}
