#pragma once

#include "directory/RecordTable.h"
#include "directory/ResultList.h"
#include "directory/SearchCriteria.h"
#include "directory/StreetTable.h"

#include <cstddef>
#include <functional>
#include <string_view>

inline constexpr std::size_t kProgressStep = 271;

bool IsWildcard(std::string_view text) noexcept;

// Called with record index i = 270, 541, ..., 27099: once every kProgressStep records.
using ProgressReport = std::function<void(std::size_t recordIndex)>;

// Rebuilds results from the whole directory: count is reset, and the index of
// every record meeting all six criteria is appended in file order.
// Exact: byte-equal texts. Similar: the criterion occurs as a run of bytes.
// Street: byte equality with the street's name; a streetIndex outside the
// table meets only the wildcard. Records not loaded are never found.
void ScanRecords(const SearchCriteria& criteria, const RecordTable& records, const StreetTable& streets,
                 ResultList& results, const ProgressReport& progress = {});

// The same over the table's records [first, last) alone, their hits appended
// to results: for a table that holds some ranges of the file (kesto-cli's
// search), each searched as it is read.
void ScanRecordRange(const SearchCriteria& criteria, const RecordTable& records, const StreetTable& streets,
                     std::size_t first, std::size_t last, ResultList& results);
