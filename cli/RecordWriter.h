#pragma once

#include "CliOptions.h"

#include "directory/RecordTable.h"
#include "directory/StreetTable.h"

#include <cstdint>
#include <ostream>
#include <span>

// Which fields a tsv or csv row carries: the record index with the list's
// three columns (name, phone, address), or every field. A json object always
// carries every field and the address.
enum class RowFields { listColumns, allFields };

// Writes the given records, in the given order, in one output format:
// tsv: one line each, tab-separated, with \t \n \r \\ escaped;
// csv: RFC 4180 with a header line; json: one array of objects.
void WriteRecords(std::ostream& out, const RecordTable& records, const StreetTable& streets,
                  std::span<const std::uint16_t> indices, OutputFormat format, TextEncoding encoding,
                  RowFields fields);
