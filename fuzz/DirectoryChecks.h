#pragma once

#include "FuzzCheck.h"

#include "directory/DirectoryLoader.h"
#include "directory/ReadError.h"
#include "directory/RecordSearch.h"
#include "directory/RowText.h"

#include <cstddef>
#include <exception>
#include <string_view>

// What every load must leave behind, whole or broken off: the identity in the
// result list and rows that can be drawn for every loaded record.
struct LoadedDirectory {
    RecordTable records;
    StreetTable streets;
    ResultList results;
};

inline void CheckRowsOf(const LoadedDirectory& directory, std::size_t firstRow, std::size_t lastRow)
{
    char cut[260];
    for (std::size_t row = firstRow; row < lastRow && row < kRecordCount; ++row) {
        for (int column : {kNameColumn, kPhoneColumn, kAddressColumn}) {
            auto text = CellText(directory.results, directory.records, directory.streets, static_cast<int>(row),
                                 column);
            // A record that was not loaded shows no text at all.
            FUZZ_CHECK(text.has_value() == (directory.results.entries[row] < directory.records.loadedCount()));
            if (!text)
                continue;
            const std::size_t copied = CopyCut(*text, cut, sizeof cut);
            FUZZ_CHECK(copied < sizeof cut && cut[copied] == '\0');
        }
    }
}

// Loads the two files' bytes; true when the load ran to its end.
inline bool LoadAndCheck(std::string_view recordBytes, std::string_view streetBytes, LoadedDirectory& directory)
{
    bool complete = false;
    try {
        const LoadResult result = LoadDirectoryBytes(recordBytes, streetBytes, directory.records,
                                                     directory.streets, directory.results);
        FUZZ_CHECK(result.outcome == LoadOutcome::loaded);
        FUZZ_CHECK(directory.records.loadedCount() == kRecordCount);
        FUZZ_CHECK(result.recordTrailingBytes <= recordBytes.size());
        FUZZ_CHECK(result.streetTrailingBytes <= streetBytes.size());
        complete = true;
    } catch (const ReadError& error) {
        const bool inRecords = error.fileName() == kRecordFileName;
        FUZZ_CHECK(inRecords || error.fileName() == kStreetFileName);
        FUZZ_CHECK(error.offset() <= (inRecords ? recordBytes.size() : streetBytes.size()));
        FUZZ_CHECK(inRecords ? directory.records.loadedCount() < kRecordCount
                             : directory.records.loadedCount() == kRecordCount);
    }
    for (std::size_t i = 0; i < kRecordCount; ++i)
        FUZZ_CHECK(directory.results.entries[i] == i);
    return complete;
}
