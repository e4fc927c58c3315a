#pragma once

#include "bench/CriteriaSets.h"
#include "bench/FloorScans.h"
#include "bench/SqliteDirectory.h"

#include "directory/RecordTable.h"
#include "directory/ResultList.h"
#include "directory/StreetTable.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

// A folder of its own under the temporary directory, removed with the object.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const noexcept { return path_; }

private:
    std::filesystem::path path_;
};

// Everything the benchmarks compare, prepared once before any is timed: the
// sample folder, the directory loaded from it, and its peers built from the
// same records.
struct BenchDirectory {
    TemporaryFolder folder;
    std::uint64_t fileBytes = 0;  // test.TTT and UUUU.str together
    RecordTable records;
    StreetTable streets;
    ResultList results;
    std::unique_ptr<FieldBuffers> fields;
    std::unique_ptr<SqliteDirectory> sqlite;
    std::vector<NamedSearch> searches;
};

std::unique_ptr<BenchDirectory> PrepareBenchDirectory();
