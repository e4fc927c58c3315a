/*
 * Forwards the query unchanged to plain::Search, so callers need not include that search's own
 * header.
 */
#include "fuzz/PlainOracle.h"

#include "tests/directory/PlainSearch.h"

std::vector<std::uint16_t> PlainHits(const SearchCriteria& criteria, const RecordTable& records,
                                     const StreetTable& streets, std::size_t first, std::size_t last)
{
    return plain::Search(criteria, records, streets, first, last);
}
