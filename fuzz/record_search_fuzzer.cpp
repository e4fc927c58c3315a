// The record search over a fixed directory with fuzzed criteria: six texts
// (each the wildcard or any bytes), the matching mode and the command-line
// tool's folding flags. The hits must be exactly those that a plain
// record-by-record test finds: no hit from bytes of two neighbouring texts,
// none missed, no read outside a text or the street table. Either the whole
// table is searched, with its progress, or a window of it: the search of a
// range that kesto-cli's search makes as it reads, its hits appended after
// those already found.
//   byte 0: bit 0 similar, bit 1 ignore case, bit 2 ё as е; bits 4-7 1010:
//   the whole table, else the window;
//   bytes 1-2: the window's first record (modulo kRecordCount), bytes 3-4:
//   its length (modulo kWindowMost + 1, cut at the table's end);
//   then six criteria (phone, name, street, house, building, apartment), each
//   a length byte (0xFF: the wildcard) and that many bytes.
#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzInput.h"

#include "directory/Directory.h"
#include "directory/RecordSearch.h"
#include "fuzz/PlainOracle.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The most records a window holds: enough for many of each kind of record
// below, few enough to cost a small part of the whole table.
constexpr std::size_t kWindowMost = 600;
// Byte 0's top four bits that ask for the whole table. It costs as much as
// some forty windows, so it is asked for by a value that a mutation seldom
// makes: not the runs of 00 or FF that mutations insert.
constexpr std::uint8_t kWholeTable = 0xA;
// Flags whose high nibble is this search a table that holds only the first
// records, as a load that broke off leaves it.
constexpr std::uint8_t kPartTable = 0xB;
// A hit found before the window's: the window's hits must follow it.
constexpr std::uint16_t kEarlierHit = 0xFFFF;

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
        return d;
    }();
    return *directory;
}

// Every record of the table, with its progress: the hits in file order
// across all the blocks.
void CheckWholeTable(const SearchCriteria& criteria, const Directory& d)
{
    auto results = std::make_unique<ResultList>();
    std::size_t progressCalls = 0;
    ScanRecords(criteria, d.records, d.streets, *results, [&](std::size_t i) {
        FUZZ_CHECK(i == progressCalls * kProgressStep + kProgressStep - 1);
        ++progressCalls;
    });
    FUZZ_CHECK(progressCalls == kRecordCount / kProgressStep);

    // The plain test, record by record.
    const std::vector<std::uint16_t> expected = PlainHits(criteria, d.records, d.streets, 0, kRecordCount);
    FUZZ_CHECK(results->count == expected.size());
    for (std::size_t r = 0; r < expected.size(); ++r)
        FUZZ_CHECK(results->entries[r] == expected[r]);
}

// Records [first, last) alone, their hits after one found before.
void CheckWindow(const SearchCriteria& criteria, const Directory& d, std::size_t first, std::size_t last)
{
    auto results = std::make_unique<ResultList>();
    results->entries[0] = kEarlierHit;
    results->count = 1;
    ScanRecordRange(criteria, d.records, d.streets, first, last, *results);

    const std::vector<std::uint16_t> expected = PlainHits(criteria, d.records, d.streets, first, last);
    FUZZ_CHECK(results->entries[0] == kEarlierHit);
    FUZZ_CHECK(results->count == 1 + expected.size());
    for (std::size_t r = 0; r < expected.size(); ++r)
        FUZZ_CHECK(results->entries[1 + r] == expected[r]);
}

// A table of the first `count` records alone: the scan stays within them.
void CheckPartTable(const SearchCriteria& criteria, const Directory& d, std::size_t count)
{
    auto part = std::make_unique<RecordTable>();
    for (std::size_t i = 0; i < count; ++i)
        part->append(d.records.record(i));
    auto results = std::make_unique<ResultList>();
    ScanRecords(criteria, *part, d.streets, *results);
    const std::vector<std::uint16_t> expected = PlainHits(criteria, *part, d.streets, 0, count);
    FUZZ_CHECK(results->count == expected.size());
    for (std::size_t r = 0; r < expected.size(); ++r)
        FUZZ_CHECK(results->entries[r] == expected[r]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const Directory& d = TheDirectory();
    FuzzInput input(data, size);
    const std::uint8_t flags = input.takeByte();
    const std::size_t first = input.takeUInt16() % kRecordCount;
    const std::size_t last = std::min(first + input.takeUInt16() % (kWindowMost + 1), kRecordCount);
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
    if (flags >> 4 == kWholeTable)
        CheckWholeTable(criteria, d);
    else if (flags >> 4 == kPartTable)
        CheckPartTable(criteria, d, last - first);
    else
        CheckWindow(criteria, d, first, last);
    return 0;
}
