#pragma once

#include "directory/ArchiveReader.h"
#include "directory/RecordTable.h"

#include <cstddef>

// test.TTT's records decoded into the record table, fields in the order of
// kRecordFields (the format: ArchiveReader.h). Two paths: the bulk of the
// file goes a run of short records at a time straight from the archive's
// buffer into the table's stores; every record that path declines (a text
// with a longer prefix or a wide one, a record not wholly buffered) is read
// field by field through the archive's own steps, which check everything.

// All kRecordCount records, the table cleared first; throws ReadError.
void ReadRecords(ArchiveReader& archive, RecordTable& records);

// Records [first, first + count) of the file, the archive standing at the
// first of them, appended to records, for a reader that keeps only some
// ranges of the file (see RecordTable::truncate). A read error names the
// record's index in the file.
void ReadRecordRange(ArchiveReader& archive, RecordTable& records, std::size_t first, std::size_t count);
