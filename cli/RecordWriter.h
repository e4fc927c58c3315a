#pragma once

#include "cli/CliOptions.h"

#include "directory/Directory.h"
#include "directory/FileSearch.h"
#include "directory/StreetTable.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Which fields a tsv or csv row carries: the record index with the list's
// three columns (name, phone, address), or the index, every field of the
// record in file order (the street's name after its index) and the address.
// A json object always carries every field.
enum class RowFields { listColumns, allFields };

// How rows are laid out: the command's fields, or the columns chosen with
// --fields (in every format), and whether csv starts with its header line.
struct RowShape {
    RowFields fields = RowFields::listColumns;
    std::vector<OutputColumn> chosen;
    bool header = true;
    bool visibleControls = false;  // csv for a terminal: control characters shown (tsv and vCard always do)
};

// A column's name, as a header and a json object name it ("streetIndex").
std::string_view ColumnName(OutputColumn column) noexcept;
// The column of that name, case-blind; nothing for a name there is not.
std::optional<OutputColumn> ColumnNamed(std::string_view name);
// "index, streetIndex, …, address": every name, for a message.
std::string ColumnNames();

// Writes the given records, in the given order, in one output format:
// tsv: one line each, tab-separated, with \t \n \r \\ escaped;
// csv: RFC 4180 with a header line; json: one array of objects; vcard: one
// vCard each (VcardWriter.h), in UTF-8 whatever the encoding.
// ranges: where the table's records are in the file, for a table that holds
// only ranges of it (FoundRecords); empty when it holds all of it.
void WriteRecords(std::ostream& out, DirectoryView directory, std::span<const std::uint16_t> indices,
                  OutputFormat format, TextEncoding encoding, const RowShape& shape,
                  std::span<const RecordRange> ranges = {});

// The street table, index and name per street, in index order, with the
// same escapes: tsv lines, csv with the header "index,name" (what import
// reads back), or a json array.
void WriteStreets(std::ostream& out, const StreetTable& streets, OutputFormat format, TextEncoding encoding,
                  bool header = true, bool visibleControls = false);
