#pragma once

// Damaged and unusual data files, each with what loading it must give: a
// read error naming file, offset and field, or a directory that loads and
// shows the right rows. One table serves the loader, kesto-cli and the window.

#include "directory/DirectoryLoader.h"
#include "directory/SearchCriteria.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct ExpectedError {
    std::string fileName;
    std::uint64_t offset = 0;
    std::string reading;  // UTF-8, as ReadError::reading() names it
    std::string problem;  // UTF-8, as ReadError::problem() words it

    // The whole sentence the error reports (ReadError::what()).
    std::string Message() const;
};

// A row that must be shown for a record, texts in Windows-1251.
struct ExpectedRow {
    std::size_t record = 0;
    std::string name;
    std::string phone;
    std::string address;
};

// A search over the loaded directory and the records it must find.
struct ExpectedSearch {
    SearchCriteria criteria;  // Windows-1251
    std::vector<std::size_t> hits;
};

struct BadFileCase {
    std::string name;
    std::optional<std::string> recordBytes;  // no value: there is no test.TTT
    std::optional<std::string> streetBytes;  // no value: there is no UUUU.str

    LoadOutcome outcome = LoadOutcome::loaded;  // which file could not be opened
    std::optional<ExpectedError> error;         // the read error, when reading fails
    std::size_t recordsLoaded = kRecordCount;   // how many records are in memory afterwards
    // How many street names were read before UUUU.str ended or broke off;
    // no value when the file is never read (the records did not load).
    std::optional<std::size_t> streetsRead = kStreetCount;

    // Only when the load succeeds:
    std::uint64_t recordTrailingBytes = 0;
    std::uint64_t streetTrailingBytes = 0;
    std::vector<ExpectedRow> rows;
    std::vector<ExpectedSearch> searches;
    // Peak allocation bound for the load, when the case is about not
    // allocating what a length claims; 0 for no bound.
    std::size_t mostBytesAllocated = 0;
};

// Record i and street name i of the valid files that every case starts from.
SubscriberRecord MatrixRecord(std::size_t i);
std::string MatrixStreet(std::size_t i);

// Every case, built once.
const std::vector<BadFileCase>& BadFileCases();

// Writes the case's files into folder (which must exist); a file the case
// has no bytes for is removed.
void WriteCaseFiles(const BadFileCase& testCase, const std::filesystem::path& folder);

// UTF-8 to Windows-1251, for writing expectations readably.
std::string Cp1251(const char* utf8);
