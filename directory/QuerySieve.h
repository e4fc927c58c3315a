#pragma once

#include "directory/ForgivingQuery.h"
#include "directory/NameWords.h"
#include "directory/RecordTable.h"
#include "directory/StreetTable.h"
#include "directory/WordFilter.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Which records a query of the forgiving search can meet, told a range of
// records at a time while the directory is read: a record it turns away is
// never among ForgivingSearch::FindOnce's hits for that query, nor among the
// records the plain search answers exactly. A process that asks once keeps
// only the records it lets through.
class QuerySieve {
public:
    QuerySieve(std::string_view query, const StreetTable& streets);

    // A query it cannot narrow (the wildcard, a reading with no terms):
    // every record is let through.
    bool keepsEvery() const noexcept { return every_; }
    // The indices of the records of a table (of records in file order) it
    // lets through, in order, appended to kept.
    void sift(const RecordTable& records, std::vector<std::uint16_t>& kept);

private:
    // A table's stores, taken once for a pass over its records, and the
    // records whose phone meets a record term (PhoneHolders), one bit each.
    struct Columns {
        std::string_view names;
        std::span<const std::uint32_t> nameEnds;
        std::span<const std::uint32_t> phoneEnds;
        std::span<const std::uint16_t> streets;
        std::vector<std::uint64_t> phoneMet;
        Columns(const RecordTable& records, const std::vector<QueryTerm>& recordTerms);
    };
    bool keepsAt(const RecordTable& records, const Columns& columns, std::size_t r);

    std::string query_;
    WordFilter names_;
    std::array<bool, kStreetCount> streets_{};  // a street with a word some term meets
    std::vector<QueryTerm> recordTerms_;        // the terms met by the house, apartment or phone
    bool addressed_ = false;                    // one of them asks the house or apartment
    ShortWordMemo memo_{kRecordCount};  // it sees every name of the file
    std::string folded_;
    bool every_ = false;
};
