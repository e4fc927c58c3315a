#pragma once

#include "cli/CliOptions.h"

#include "directory/StreetTable.h"

#include <ostream>

// The street table, index and name per street, in index order: tsv lines,
// csv with the header "index,name" (what import reads back), or a json array.
void WriteStreets(std::ostream& out, const StreetTable& streets, OutputFormat format, TextEncoding encoding);
