#pragma once

#include "directory/RecordTable.h"
#include "directory/ResultList.h"
#include "directory/StreetTable.h"

// The whole directory in memory: the result list, the street names and the
// records.
struct Directory {
    ResultList results;
    StreetTable streets;
    RecordTable records;
};

// The three tables wherever they are held: in a Directory, or as three
// members of a holder's own. Refers to them; copies nothing. The loader fills
// the tables through it.
struct DirectoryRef {
    ResultList& results;
    StreetTable& streets;
    RecordTable& records;

    DirectoryRef(ResultList& r, StreetTable& s, RecordTable& t) noexcept : results(r), streets(s), records(t) {}
    DirectoryRef(Directory& d) noexcept : DirectoryRef(d.results, d.streets, d.records) {}
};

// The same, read only: what the row texts read.
struct DirectoryView {
    const ResultList& results;
    const StreetTable& streets;
    const RecordTable& records;

    DirectoryView(const ResultList& r, const StreetTable& s, const RecordTable& t) noexcept
        : results(r), streets(s), records(t)
    {
    }
    DirectoryView(const Directory& d) noexcept : DirectoryView(d.results, d.streets, d.records) {}
    DirectoryView(const DirectoryRef& d) noexcept : DirectoryView(d.results, d.streets, d.records) {}
};
