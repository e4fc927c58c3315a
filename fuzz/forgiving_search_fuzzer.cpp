// The forgiving search over a fixed directory with a fuzzed query: either
// one text for find, or six criteria (each the wildcard or any bytes) with
// the name read as a whole query or not. Whatever the bytes, the hits name
// loaded records, each once; the plain search's own answers come first, all
// of them; each part by cost, then file order; the same query gives the same
// hits twice; the search made for that one query (indexing only the name
// words it can meet) gives the very same hits as the indexed one, and the
// sieve a process reads the files through lets every hit through.
//   byte 0: bit 0 criteria (else find), bit 1 the name as a whole query,
//           bit 2 similar; then the query, or six criteria (phone, name,
//           street, house, building, apartment) each a length byte
//           (0xFF: the wildcard) and that many bytes.
#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzInput.h"

#include "directory/Directory.h"
#include "directory/ForgivingSearch.h"
#include "directory/QuerySieve.h"
#include "directory/RecordSearch.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

// Words of a few letters of both layouts and both cases, digits and the
// punctuation the query parser reads, so that fuzzed queries meet them.
constexpr unsigned char kAlphabet[] = {'a', 'b', 'I', 'T', ' ', '1', '2', '0', '-', '/', '.', ',', 0xC0, 0xE0, 0xE4,
                                       0xEA, 0xE2, 0xF3, 0xEB, 0xA8, 0xB8, 0xE5, 0xC5, 0xB9, '"', ';', '['};
constexpr std::size_t kRecords = 3000;

struct Random {
    std::uint32_t state = 4321;
    std::uint32_t next() noexcept
    {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    std::string text(std::size_t most)
    {
        std::string out;
        const std::size_t length = next() % (most + 1);
        for (std::size_t i = 0; i < length; ++i)
            out += static_cast<char>(kAlphabet[next() % sizeof kAlphabet]);
        return out;
    }
};

struct Fixture {
    Directory directory;
    ForgivingSearch search;
};

const Fixture& TheFixture()
{
    static const std::unique_ptr<Fixture> fixture = [] {
        auto f = std::make_unique<Fixture>();
        Random random;
        for (std::size_t i = 0; i < kStreetCount; ++i)
            f->directory.streets.names[i] = random.text(8);
        for (std::size_t i = 0; i < kRecords; ++i) {
            SubscriberRecord r;
            r.streetIndex = static_cast<std::uint16_t>(random.next() % 100);  // a few outside the table
            r.house = random.text(3);
            r.houseSuffix = random.text(2);
            r.building = random.next() % 2 ? "0" : random.text(2);
            r.apartment = static_cast<std::uint16_t>(random.next() % 3 ? random.next() % 60 : random.next());
            r.phone = random.text(7);
            r.name = random.text(i % 97 == 0 ? 200 : 14);
            f->directory.records.append(r);
        }
        f->search.build(f->directory.records, f->directory.streets);
        return f;
    }();
    return *fixture;
}

std::string TakeCriterion(FuzzInput& input)
{
    const std::uint8_t length = input.takeByte();
    return length == 0xFF ? std::string("*") : std::string(input.takeBytes(length));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const Fixture& f = TheFixture();
    FuzzInput input(data, size);
    const std::uint8_t mode = input.takeByte();
    std::vector<ForgivingHit> hits, again;
    std::vector<bool> strict(kRecords, false);
    if (mode & 1) {
        SearchCriteria criteria;
        criteria.similar = (mode & 4) != 0;
        criteria.phoneText = TakeCriterion(input);
        criteria.nameText = TakeCriterion(input);
        criteria.streetText = TakeCriterion(input);
        criteria.houseText = TakeCriterion(input);
        criteria.buildingText = TakeCriterion(input);
        criteria.apartmentText = TakeCriterion(input);
        hits = f.search.search(criteria, (mode & 2) != 0);
        again = f.search.search(criteria, (mode & 2) != 0);
        FUZZ_CHECK(ForgivingSearch::SearchOnce(f.directory.records, f.directory.streets, criteria, (mode & 2) != 0) ==
                   hits);
        auto plain = std::make_unique<ResultList>();
        ScanRecords(criteria, f.directory.records, f.directory.streets, *plain);
        for (std::size_t i = 0; i < plain->count; ++i)
            strict[plain->entries[i]] = true;
    } else {
        const std::string query(input.rest());
        hits = f.search.find(query);
        again = f.search.find(query);
        FUZZ_CHECK(ForgivingSearch::FindOnce(f.directory.records, f.directory.streets, query) == hits);
        QuerySieve sieve(query, f.directory.streets);
        std::vector<std::uint16_t> kept;
        sieve.sift(f.directory.records, kept);
        for (const ForgivingHit& h : hits)
            FUZZ_CHECK(std::binary_search(kept.begin(), kept.end(), h.record));
        // An empty query asks for nothing, even of a record with an empty name.
        for (std::size_t r = 0; r < kRecords && !query.empty(); ++r)
            strict[r] = f.directory.records.text(TextField::name, r) == query ||
                        f.directory.records.text(TextField::phone, r) == query;
    }
    FUZZ_CHECK(hits == again);
    std::vector<bool> seen(kRecords, false);
    std::size_t strictSeen = 0;
    for (std::size_t i = 0; i < hits.size(); ++i) {
        const ForgivingHit& h = hits[i];
        FUZZ_CHECK(h.record < kRecords);
        FUZZ_CHECK(!seen[h.record]);
        seen[h.record] = true;
        if (strict[h.record]) {
            FUZZ_CHECK(strictSeen == i);  // the plain search's hits stand first
            ++strictSeen;
        }
        if (i > 0 && strict[hits[i - 1].record] == strict[h.record]) {
            const ForgivingHit& before = hits[i - 1];
            FUZZ_CHECK(before.cost < h.cost || (before.cost == h.cost && before.record < h.record));
        }
    }
    for (std::size_t r = 0; r < kRecords; ++r)
        FUZZ_CHECK(!strict[r] || seen[r]);  // nothing the plain search finds is lost
    return 0;
}
