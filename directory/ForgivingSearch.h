#pragma once

#include "directory/ForgivingQuery.h"
#include "directory/RecordTable.h"
#include "directory/ResultList.h"
#include "directory/SearchCriteria.h"
#include "directory/StreetTable.h"
#include "directory/WordIndex.h"

#include <cstdint>
#include <string_view>
#include <vector>

struct ForgivingHit {
    std::uint16_t record = 0;
    std::uint32_t cost = 0;  // kUnmatched: a record only the plain search finds
    bool operator==(const ForgivingHit&) const = default;
};
inline constexpr std::uint32_t kUnmatched = 0xFFFF;

// The search that finds the record a person means however it was typed:
// keyboard layout, letter case and ё, typos, word order, initials, phones
// with separators, an address in one string. Hits come ranked: the records
// the plain search finds first, then the others; each part by cost, then in
// file order.
class ForgivingSearch {
public:
    ForgivingSearch() = default;

    // Indexes the records loaded so far; the tables must outlive the search
    // and stay as they are while it is used.
    void build(const RecordTable& records, const StreetTable& streets);
    bool built() const noexcept { return records_ != nullptr; }

    // One text matched across the name, the street, the house and the phone.
    // "*" finds every record; a text with nothing to match finds none.
    std::vector<ForgivingHit> find(std::string_view query) const;
    // Each criterion that is not the wildcard in its own field; with
    // nameAsQuery the name's text is read as find reads a query.
    std::vector<ForgivingHit> search(const SearchCriteria& criteria, bool nameAsQuery = false) const;

    // One query over records not indexed, answered as build and then find
    // or search would answer it, but indexing only the name words the query
    // can meet: for a process that asks once.
    static std::vector<ForgivingHit> FindOnce(const RecordTable& records, const StreetTable& streets,
                                              std::string_view query);
    static std::vector<ForgivingHit> SearchOnce(const RecordTable& records, const StreetTable& streets,
                                                const SearchCriteria& criteria, bool nameAsQuery = false);

    // The bytes the index keeps.
    std::size_t memoryBytes() const noexcept { return index_.memoryBytes(); }

private:
    struct Prepared;
    using Bitmap = std::vector<std::uint64_t>;

    ForgivingSearch(const RecordTable& records, const StreetTable& streets) : records_(&records), streets_(&streets) {}

    static std::vector<QueryGroup> CriteriaGroups(const SearchCriteria& criteria, bool nameAsQuery,
                                                  const WordIndex& streetWords);
    // The records the plain search answers, one bit each.
    Bitmap strictFinds(std::string_view query) const;
    Bitmap plainFinds(const SearchCriteria& criteria) const;
    std::vector<ForgivingHit> everyRecord() const;
    std::vector<ForgivingHit> run(const std::vector<QueryGroup>& groups, const Bitmap& strict,
                                  const WordIndex& index) const;
    std::vector<ForgivingHit> runOnce(const std::vector<QueryGroup>& groups, const Bitmap& strict) const;

    const RecordTable* records_ = nullptr;
    const StreetTable* streets_ = nullptr;
    WordIndex index_;
};

// The hits' records into the list, in rank order.
void StoreHits(const std::vector<ForgivingHit>& hits, ResultList& results) noexcept;
