#include "directory/FileSearch.h"

#include "directory/DataPair.h"
#include "directory/FileSource.h"
#include "directory/ForgivingSearch.h"
#include "directory/QuerySieve.h"
#include "directory/ReadError.h"
#include "directory/RecordDecoder.h"
#include "directory/RecordSearch.h"

#include <algorithm>
#include <exception>
#include <optional>

namespace {

// Records read and searched at a time: small enough that a range without
// hits costs little memory, large enough that each search is worth its set-up.
constexpr std::size_t kRangeRecords = 1024;
// Smaller than the loader's: here a fresh page of buffer costs more than the
// reads it saves.
constexpr std::size_t kReadBufferSize = 32 * 1024;

// Reads every record, keeping the ranges that have hits by `criteria`, at
// most until `limit` hits are kept.
void ReadKeepingHits(ArchiveReader& archive, const SearchCriteria& criteria, std::size_t limit, FoundRecords& found)
{
    RecordTable& records = found.records;
    ResultList& hits = found.hits;
    hits.count = 0;
    for (std::size_t first = 0; first < kRecordCount; first += kRangeRecords) {
        const std::size_t start = records.loadedCount();
        ReadRecordRange(archive, records, first, kRangeRecords);
        const std::size_t before = hits.count;
        if (before < limit)
            ScanRecordRange(criteria, records, found.streets, start, records.loadedCount(), hits);
        if (hits.count == before) {
            records.truncate(start);
            continue;
        }
        if (found.ranges.empty() || FileIndexOf(found.ranges, start - 1) + 1 != first)
            found.ranges.push_back({start, first});
    }
}

void CopyRecord(const RecordTable& from, std::size_t r, RecordTable& to)
{
    for (const TextField field :
         {TextField::house, TextField::houseSuffix, TextField::building, TextField::phone, TextField::name})
        to.appendText(field, from.text(field, r));
    to.setNumber(RecordField::streetIndex, from.streetIndex(r));
    to.setNumber(RecordField::apartment, from.apartment(r));
    to.endRecord();
}

// Reads every record, keeping those the sieve lets through (none without
// a sieve: the file is read for its errors alone).
void ReadSieved(ArchiveReader& archive, QuerySieve* sieve, FoundRecords& found)
{
    if (sieve != nullptr && sieve->keepsEvery()) {
        ReadRecords(archive, found.records);
        return;
    }
    RecordTable range;
    std::vector<std::uint16_t> kept;
    for (std::size_t first = 0; first < kRecordCount; first += kRangeRecords) {
        range.truncate(0);
        ReadRecordRange(archive, range, first, kRangeRecords);
        if (sieve == nullptr)
            continue;
        kept.clear();
        sieve->sift(range, kept);
        for (const std::uint16_t i : kept) {
            const std::size_t table = found.records.loadedCount();
            if (FileIndexOf(found.ranges, table) != first + i)
                found.ranges.push_back({table, first + i});
            CopyRecord(range, i, found.records);
        }
    }
}

// A pair that cannot be read at all: test.TTT not opened, or no whole pair taken.
std::optional<LoadOutcome> NotOpened(const OpenedPair& pair)
{
    if (!pair.settled)
        return LoadOutcome::pairKeptChanging;
    if (!pair.records.isOpen())
        return LoadOutcome::recordFileNotOpened;
    return std::nullopt;
}

}  // namespace

std::size_t FileIndexOf(std::span<const RecordRange> ranges, std::size_t tableIndex) noexcept
{
    const auto after = std::upper_bound(ranges.begin(), ranges.end(), tableIndex,
                                        [](std::size_t i, const RecordRange& range) { return i < range.tableFirst; });
    if (after == ranges.begin())
        return tableIndex;
    const RecordRange& range = *(after - 1);
    return range.fileFirst + (tableIndex - range.tableFirst);
}

std::unique_ptr<FoundRecords> SearchDirectoryFiles(const std::filesystem::path& folder, const SearchCriteria& criteria,
                                                   std::size_t limit)
{
    return SearchDirectoryFiles(DataFilePathsIn(folder), criteria, limit);
}

std::unique_ptr<FoundRecords> SearchDirectoryFiles(const DataFilePaths& files, const SearchCriteria& criteria,
                                                   std::size_t limit)
{
    return ReadDataPair(files, [&](OpenedPair& pair) {
        auto found = std::make_unique<FoundRecords>();
        if (const std::optional<LoadOutcome> missing = NotOpened(pair)) {
            found->outcome = *missing;
            return found;
        }
        const bool streetLater = !IsWildcard(criteria.streetText);
        SearchCriteria beforeStreets = criteria;
        beforeStreets.streetText = SearchCriteria().streetText;  // the wildcard
        ArchiveReader records(pair.records, kRecordFileName, kReadBufferSize);
        // Kept by the other criteria, a range may still lose all its hits to the street.
        ReadKeepingHits(records, beforeStreets, streetLater ? kRecordCount : limit, *found);
        if (!pair.streets.isOpen()) {
            found->outcome = LoadOutcome::streetFileNotOpened;
            return found;
        }
        ArchiveReader streets(pair.streets, kStreetFileName, kStreetBufferSize);
        ReadStreets(streets, found->streets);
        if (streetLater)
            ScanRecords(criteria, found->records, found->streets, found->hits);
        found->hits.count = static_cast<std::uint16_t>(std::min<std::size_t>(found->hits.count, limit));
        return found;
    });
}

std::unique_ptr<FoundRecords> FindInDirectoryFiles(const DataFilePaths& files, std::string_view query)
{
    return ReadDataPair(files, [&](OpenedPair& pair) {
        auto found = std::make_unique<FoundRecords>();
        if (const std::optional<LoadOutcome> missing = NotOpened(pair)) {
            found->outcome = *missing;
            return found;
        }
        // The street file's own error waits until test.TTT is read.
        std::exception_ptr streetError;
        if (pair.streets.isOpen()) {
            try {
                ArchiveReader streets(pair.streets, kStreetFileName, kStreetBufferSize);
                ReadStreets(streets, found->streets);
            } catch (const ReadError&) {
                streetError = std::current_exception();
            }
        }
        std::optional<QuerySieve> sieve;
        if (pair.streets.isOpen() && !streetError)
            sieve.emplace(query, found->streets);
        ArchiveReader records(pair.records, kRecordFileName, kReadBufferSize);
        ReadSieved(records, sieve ? &*sieve : nullptr, *found);
        if (streetError)
            std::rethrow_exception(streetError);
        if (!pair.streets.isOpen()) {
            found->outcome = LoadOutcome::streetFileNotOpened;
            return found;
        }
        StoreHits(ForgivingSearch::FindOnce(found->records, found->streets, query), found->hits);
        return found;
    });
}
