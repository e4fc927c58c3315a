#pragma once

#include "directory/RecordTable.h"
#include "directory/SearchCriteria.h"
#include "directory/StreetTable.h"

#include <cstdint>
#include <string>

// What the window offers when a strict search finds nothing: the record the
// forgiving search ranks first, as one line, and the criteria that find it.

// «Может быть: Иванов Иван Петрович, Ленина д.12?», Windows-1251.
std::string SuggestionLine(const RecordTable& records, const StreetTable& streets, std::uint16_t record);

// The record's name, street and house; every other criterion the wildcard.
// A strict search with them finds the record (and any other with the same three).
SearchCriteria SuggestionCriteria(const RecordTable& records, const StreetTable& streets, std::uint16_t record);
