#pragma once

#include "directory/DirectoryLoader.h"
#include "directory/RecordTable.h"
#include "directory/ResultList.h"
#include "directory/SearchCriteria.h"
#include "directory/StreetTable.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

// Table records from tableFirst on are the file's records from fileFirst on,
// up to the next range.
struct RecordRange {
    std::size_t tableFirst = 0;
    std::size_t fileFirst = 0;
};

// The index in the file of a table record, given the table's ranges in order
// (none: the table holds the whole file).
std::size_t FileIndexOf(std::span<const RecordRange> ranges, std::size_t tableIndex) noexcept;

// What a search straight from the data files keeps: the ranges of test.TTT
// that hold hits, back to back in one table, the street names, and the hits.
struct FoundRecords {
    LoadOutcome outcome = LoadOutcome::loaded;
    StreetTable streets;
    RecordTable records;
    std::vector<RecordRange> ranges;
    ResultList hits;  // table records, in file order (in rank order for a forgiving find)
};

// The search of ScanRecords over the files in a folder, for a caller that
// needs only the hits (kesto-cli): test.TTT is read and searched a range at
// a time, and a range without hits is dropped as soon as it is searched, so
// a search that finds little touches little memory, which is most of a short
// run's time. The street criterion needs UUUU.str, which is read after
// test.TTT: until then ranges are kept by the other criteria, then the kept
// records are searched with all six. Only the first `limit` hits are kept;
// the whole file is read all the same, so a damaged one is always reported.
// Files are opened and errors thrown (ReadError) as LoadDirectoryFiles does.
std::unique_ptr<FoundRecords> SearchDirectoryFiles(const std::filesystem::path& folder, const SearchCriteria& criteria,
                                                   std::size_t limit);
std::unique_ptr<FoundRecords> SearchDirectoryFiles(const DataFilePaths& files, const SearchCriteria& criteria,
                                                   std::size_t limit);

// ForgivingSearch::FindOnce over the files in a folder, for a caller that
// needs only the ranked hits (kesto-cli find): UUUU.str is read first, for
// the query's QuerySieve, then test.TTT a range at a time, keeping only the
// records the sieve lets through, so that a query that can meet few records
// touches little memory. Files are opened as LoadDirectoryFiles opens them,
// and of two damaged files the error of test.TTT is thrown.
std::unique_ptr<FoundRecords> FindInDirectoryFiles(const DataFilePaths& files, std::string_view query);
