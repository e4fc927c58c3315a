#pragma once

#include "directory/ArchiveReader.h"
#include "directory/Directory.h"
#include "directory/FileIdentity.h"
#include "directory/RecordDecoder.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>

inline constexpr const char* kRecordFileName = "test.TTT";
inline constexpr const char* kStreetFileName = "UUUU.str";
inline constexpr std::size_t kRecordBufferSize = 250112;
inline constexpr std::size_t kStreetBufferSize = 4096;

// Which file could not be opened, if any; or a folder whose pair was
// replaced again and again while it was being opened, so that no whole pair
// could be taken.
enum class LoadOutcome { loaded, recordFileNotOpened, streetFileNotOpened, pairKeptChanging };

struct LoadResult {
    LoadOutcome outcome = LoadOutcome::loaded;
    std::uint64_t recordTrailingBytes = 0;  // bytes after the 27135th record
    std::uint64_t streetTrailingBytes = 0;  // bytes after the 91st street name
    std::size_t wideTexts = 0;              // texts stored as UTF-16 in either file
    PairIdentity pair;                      // the files read, for telling a later pair from them
};

// The street names from their archive; throws ReadError. The records'
// counterparts, ReadRecords and ReadRecordRange: RecordDecoder.h.
void ReadStreets(ArchiveReader& archive, StreetTable& streets);
// The street file (UUUU.str) into streets; false when it cannot be opened.
// A damaged file throws ReadError.
bool LoadStreetFile(const std::filesystem::path& file, StreetTable& streets);

// Where a directory's two files are; by default test.TTT and UUUU.str in one folder.
struct DataFilePaths {
    std::filesystem::path records;
    std::filesystem::path streets;
};
DataFilePaths DataFilePathsIn(const std::filesystem::path& folder);

// The whole load from a folder: test.TTT, then UUUU.str, opened together as
// one pair (DataPair.h). The result entries are set to the identity before
// anything is read, so no row can name an unloaded record. A damaged file
// throws ReadError.
LoadResult LoadDirectoryFiles(const std::filesystem::path& folder, DirectoryRef directory);
// The same from the two files wherever they are.
LoadResult LoadDirectoryFiles(const DataFilePaths& files, DirectoryRef directory);

// The same from bytes in memory (tests, fuzzing).
LoadResult LoadDirectoryBytes(std::string_view recordBytes, std::string_view streetBytes, DirectoryRef directory);
