#pragma once

#include "fuzz/FuzzCheck.h"

#include "directory/Directory.h"
#include "directory/DirectoryLoader.h"
#include "directory/ReadError.h"
#include "directory/RecordSearch.h"
#include "directory/RowText.h"

#include <cstddef>
#include <exception>
#include <string>
#include <string_view>

// What every load must leave behind, whole or broken off: the identity in the
// result list and rows that can be drawn for every loaded record.
inline void CheckRowsOf(DirectoryView directory, std::size_t firstRow, std::size_t lastRow)
{
    constexpr int kCellBuffer = 260;
    for (std::size_t row = firstRow; row < lastRow && row < kRecordCount; ++row) {
        for (int column : {kNameColumn, kPhoneColumn, kAddressColumn}) {
            auto text = CellText(directory, static_cast<int>(row), column);
            // A record that was not loaded shows no text at all.
            FUZZ_CHECK(text.has_value() == (directory.results.entries[row] < directory.records.loadedCount()));
            if (!text)
                continue;
            const std::string_view cut = CutForBuffer(*text, kCellBuffer);
            FUZZ_CHECK(cut.size() == std::min<std::size_t>(text->size(), kCellBuffer - 1) &&
                       text->compare(0, cut.size(), cut) == 0);
        }
    }
}

// A read error in the records names the record at which the read stopped,
// `index` in the file: "запись 27" alone or before the field.
inline void CheckNamesRecord(const ReadError& error, std::size_t index)
{
    const std::string record = "запись " + std::to_string(index);
    FUZZ_CHECK(error.reading() == record || error.reading().starts_with(record + ", "));
}

// Loads the two files' bytes; true when the load ran to its end.
inline bool LoadAndCheck(std::string_view recordBytes, std::string_view streetBytes, Directory& directory)
{
    bool complete = false;
    try {
        const LoadResult result = LoadDirectoryBytes(recordBytes, streetBytes, directory);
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
        if (inRecords)
            CheckNamesRecord(error, directory.records.loadedCount());
    }
    for (std::size_t i = 0; i < kRecordCount; ++i)
        FUZZ_CHECK(directory.results.entries[i] == i);
    return complete;
}
