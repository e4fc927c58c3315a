#pragma once

#include "directory/ForgivingQuery.h"
#include "directory/NameWords.h"
#include "directory/RecordTable.h"
#include "directory/StreetTable.h"
#include "directory/WordFilter.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

// Which records a query of the forgiving search can meet, told one record
// at a time while the directory is read: a record it turns away is never
// among ForgivingSearch::FindOnce's hits for that query, nor among the
// records the plain search answers exactly. A process that asks once keeps
// only the records it lets through.
class QuerySieve {
public:
    QuerySieve(std::string_view query, const StreetTable& streets);

    // A query it cannot narrow (the wildcard, a reading with no terms):
    // every record is let through.
    bool keepsEvery() const noexcept { return every_; }
    // Record r of a table of records in file order.
    bool keeps(const RecordTable& records, std::size_t r);

private:
    std::string query_;
    WordFilter names_;
    std::array<bool, kStreetCount> streets_{};  // a street with a word some term meets
    std::vector<QueryTerm> recordTerms_;        // the terms met by the house, apartment or phone
    ShortWordMemo memo_;
    std::string folded_;
    bool every_ = false;
};
