#pragma once

#include "directory/RecordTable.h"
#include "directory/SearchCriteria.h"
#include "directory/StreetTable.h"

#include <string>
#include <vector>

// A search as a user makes it, with a short name for the report.
struct NamedSearch {
    std::string slug;      // ASCII, used in benchmark names
    std::string summary;   // the criteria as a user would read them, UTF-8
    SearchCriteria criteria;
};

// The real uses, drawn from the loaded directory so that each one that
// should find something does: all wildcards; part of a surname, similar;
// an exact phone; a street; house and apartment, exact; part of a phone,
// similar; and a name that no record holds.
std::vector<NamedSearch> RealUseSearches(const RecordTable& records, const StreetTable& streets);
