// Damage spliced into a complete, valid pair of files, so that the load gets
// deep: past any number of good records or street names, to the end of the
// fixed content and past it. All that comes before the damage reads the same
// for every input, so most inputs resume the read just before it: a few
// records before a damaged record, at their offset in the valid file, through
// the record reader, and a bounded number past it, or on to the file's end
// and its trailing bytes when that is near; a damaged street file is read
// whole beside the valid records, loaded once. When byte 0 asks for it, the
// whole pair goes through the loader instead.
//   byte 0: bit 0 picks the file (0 "test.TTT", 1 "UUUU.str"),
//           bits 1-2 the operation on entry k (below), bit 3 a similar
//           search; bits 4-7 1010: the whole pair through the loader;
//   bytes 1-2: k, the record or street index (taken modulo count + 1);
//   the rest: the payload.
#include "fuzz/DirectoryChecks.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/PlainOracle.h"
#include "fuzz/ValidDirectory.h"

#include "directory/ArchiveReader.h"
#include "directory/RecordDecoder.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

enum class Splice { cutAndAppend, overwrite, insert, replace };

// Byte 0's top four bits that ask for the whole pair. A load costs as much
// as some hundred windows, so it is asked for by a value that a mutation
// seldom makes: not the runs of 00 or FF that mutations insert.
constexpr std::uint8_t kWholePair = 0xA;
// The records read before the damaged one and past it: past it, enough for
// the read to fall back into step with the valid records or to fail.
constexpr std::size_t kRecordsBefore = 8;
constexpr std::size_t kRecordsAfter = 64;
// A window's read buffer, as kesto-cli's search reads a range: fresh pages
// of the loader's larger one would cost more than the window's records.
constexpr std::size_t kWindowBufferSize = 32 * 1024;

// A damaged file: its three pieces back to back.
struct Damaged {
    std::string_view before;  // the valid file up to entry k
    std::string_view payload;
    std::string_view after;  // what the operation keeps of the valid file past the payload

    std::size_t size() const noexcept { return before.size() + payload.size() + after.size(); }
    std::string joined() const
    {
        std::string out;
        out.reserve(size());  // one allocation, not a copy per growth
        out.append(before).append(payload).append(after);
        return out;
    }
};

Damaged Damage(std::string_view file, const std::vector<std::size_t>& starts, std::size_t entry, Splice splice,
               std::string_view payload)
{
    const std::size_t begin = starts[entry];
    const std::size_t end = starts[std::min(entry + 1, starts.size() - 1)];
    Damaged damaged{file.substr(0, begin), payload, {}};
    switch (splice) {
    case Splice::cutAndAppend: break;
    case Splice::overwrite:
        if (begin + payload.size() < file.size())
            damaged.after = file.substr(begin + payload.size());
        break;
    case Splice::insert: damaged.after = file.substr(begin); break;
    case Splice::replace: damaged.after = file.substr(end); break;
    }
    return damaged;
}

// A damaged file from an offset in its first piece on, read from its pieces
// where they lie: no copy of the file for each input.
class DamagedSource final : public ByteSource {
public:
    DamagedSource(const Damaged& damaged, std::size_t from) noexcept
        : pieces_{damaged.before.substr(from), damaged.payload, damaged.after}, size_(damaged.size() - from)
    {
    }
    std::uint64_t size() const noexcept override { return size_; }
    std::size_t read(char* destination, std::size_t count) override
    {
        std::size_t done = 0;
        for (std::string_view& piece : pieces_) {
            const std::size_t n = std::min(count - done, piece.size());
            if (n != 0)
                std::memcpy(destination + done, piece.data(), n);
            piece.remove_prefix(n);
            done += n;
        }
        return done;
    }

private:
    std::array<std::string_view, 3> pieces_;
    std::size_t size_;
};

// The valid pair as the loader leaves it, for the damaged street files.
const Directory& TheValidLoad()
{
    static const std::unique_ptr<Directory> directory = [] {
        const ValidDirectory& valid = TheValidDirectory();
        auto d = std::make_unique<Directory>();
        FUZZ_CHECK(LoadAndCheck(valid.recordBytes, valid.streetBytes, *d));
        return d;
    }();
    return *directory;
}

// A result list whose first `rows` rows show the records in table order,
// as a load leaves it: all the rows the checks read before a search. Not
// all of them, which would cost each input a loop over every row.
std::unique_ptr<ResultList> InTableOrder(std::size_t rows)
{
    auto results = std::make_unique<ResultList>();
    for (std::size_t r = 0; r < rows && r < kRecordCount; ++r)
        results->entries[r] = static_cast<std::uint16_t>(r);
    return results;
}

// The records read before the damage are the valid file's, field by field.
void CheckSameAsValid(const RecordTable& read, std::size_t first, std::size_t count)
{
    const RecordTable& valid = TheValidLoad().records;
    for (std::size_t i = 0; i < count && i < read.loadedCount(); ++i) {
        const SubscriberRecord got = read.record(i), want = valid.record(first + i);
        FUZZ_CHECK(got.streetIndex == want.streetIndex && got.house == want.house &&
                   got.houseSuffix == want.houseSuffix && got.building == want.building &&
                   got.apartment == want.apartment && got.phone == want.phone && got.name == want.name);
    }
}

// A search through the street of record `around`: the scan must stay inside
// both tables whatever the street indices say, and find what the plain
// record-by-record test finds.
void CheckStreetSearch(DirectoryView loaded, ResultList& results, std::size_t around, bool similar)
{
    SearchCriteria criteria;
    criteria.streetText = std::string(loaded.streets.nameAt(loaded.records.streetIndex(around)));
    if (criteria.streetText.empty() || criteria.streetText == "*")
        criteria.streetText = "x";
    criteria.similar = similar;
    ScanRecords(criteria, loaded.records, loaded.streets, results);
    FUZZ_CHECK(results.count <= loaded.records.loadedCount());
    for (std::size_t r = 0; r < results.count; ++r)
        FUZZ_CHECK(results.entries[r] < loaded.records.loadedCount());
    const std::vector<std::uint16_t> expected =
        PlainHits(criteria, loaded.records, loaded.streets, 0, loaded.records.loadedCount());
    FUZZ_CHECK(results.count == expected.size());
    for (std::size_t r = 0; r < expected.size(); ++r)
        FUZZ_CHECK(results.entries[r] == expected[r]);
    CheckRowsOf(DirectoryView(results, loaded.streets, loaded.records), 0, std::min<std::size_t>(results.count, 3));
}

// Both files through the loader.
void CheckWholePair(const Damaged& damaged, bool streetFile, std::size_t entry, bool similar)
{
    const ValidDirectory& valid = TheValidDirectory();
    const std::string bytes = damaged.joined();  // only the damaged file is copied
    const std::string_view recordBytes = streetFile ? std::string_view(valid.recordBytes) : bytes;
    const std::string_view streetBytes = streetFile ? bytes : std::string_view(valid.streetBytes);
    auto directory = std::make_unique<Directory>();
    const bool complete = LoadAndCheck(recordBytes, streetBytes, *directory);
    const std::size_t around = streetFile ? 0 : entry;
    if (!streetFile) {
        FUZZ_CHECK(directory->records.loadedCount() >= entry);  // the records before the damage are whole
        CheckSameAsValid(directory->records, 0, entry);
    }
    CheckRowsOf(*directory, around > 2 ? around - 2 : 0, around + 3);
    if (complete)
        CheckStreetSearch(*directory, directory->results, around % kRecordCount, similar);
}

// Records [entry - kRecordsBefore, entry + kRecordsAfter] through the record
// reader, from the first one's offset in the valid file, into a table of
// their own, as kesto-cli's search reads a range of the file; on to the last
// record and the bytes past it when the damage is that near the end.
void CheckRecordWindow(const Damaged& damaged, std::size_t entry, bool similar)
{
    const ValidDirectory& valid = TheValidDirectory();
    const std::size_t first = entry - std::min(entry, kRecordsBefore);
    const std::size_t count = std::min(entry - first + 1 + kRecordsAfter, kRecordCount - first);
    DamagedSource source(damaged, valid.recordStarts[first]);
    auto records = std::make_unique<RecordTable>();
    bool complete = false;
    try {
        ArchiveReader archive(source, kRecordFileName, kWindowBufferSize);
        ReadRecordRange(archive, *records, first, count);
        FUZZ_CHECK(records->loadedCount() == count);
        FUZZ_CHECK(archive.remaining() <= source.size());  // the trailing bytes, at the end
        // Damage past the last record: all of it is trailing bytes.
        if (entry == kRecordCount)
            FUZZ_CHECK(archive.remaining() == damaged.payload.size() + damaged.after.size());
        complete = true;
    } catch (const ReadError& error) {
        FUZZ_CHECK(error.fileName() == kRecordFileName);
        FUZZ_CHECK(error.offset() <= source.size());
        FUZZ_CHECK(records->loadedCount() < count);
        CheckNamesRecord(error, first + records->loadedCount());
    }
    const std::size_t around = entry - first;  // the damaged record's row
    FUZZ_CHECK(records->loadedCount() >= around);  // the records before the damage are whole
    CheckSameAsValid(*records, first, around);
    const auto results = InTableOrder(around + 3);
    const Directory& validLoad = TheValidLoad();
    const DirectoryView loaded(*results, validLoad.streets, *records);
    CheckRowsOf(loaded, around > 2 ? around - 2 : 0, around + 3);
    if (complete)
        CheckStreetSearch(loaded, *results, around % count, similar);
}

// The damaged street file through the street reader, beside the valid
// records.
void CheckStreetFile(const Damaged& damaged, bool similar)
{
    const Directory& validLoad = TheValidLoad();
    DamagedSource source(damaged, 0);
    auto streets = std::make_unique<StreetTable>();
    bool complete = false;
    try {
        ArchiveReader archive(source, kStreetFileName, kStreetBufferSize);
        ReadStreets(archive, *streets);
        FUZZ_CHECK(archive.remaining() <= source.size());
        complete = true;
    } catch (const ReadError& error) {
        FUZZ_CHECK(error.fileName() == kStreetFileName);
        FUZZ_CHECK(error.offset() <= source.size());
    }
    const auto results = InTableOrder(3);
    const DirectoryView loaded(*results, *streets, validLoad.records);
    CheckRowsOf(loaded, 0, 3);
    if (complete)
        CheckStreetSearch(loaded, *results, 0, similar);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const ValidDirectory& valid = TheValidDirectory();
    FuzzInput input(data, size);
    const std::uint8_t mode = input.takeByte();
    const std::uint16_t entryChoice = input.takeUInt16();
    const bool streetFile = mode & 1;
    const auto splice = static_cast<Splice>((mode >> 1) & 3);
    const bool similar = mode & 8;
    const std::string_view payload = input.rest();

    const std::size_t entry = entryChoice % ((streetFile ? kStreetCount : kRecordCount) + 1);
    const Damaged damaged = streetFile ? Damage(valid.streetBytes, valid.streetStarts, entry, splice, payload)
                                       : Damage(valid.recordBytes, valid.recordStarts, entry, splice, payload);
    if (mode >> 4 == kWholePair)
        CheckWholePair(damaged, streetFile, entry, similar);
    else if (streetFile)
        CheckStreetFile(damaged, similar);
    else
        CheckRecordWindow(damaged, entry, similar);
    return 0;
}
