/*
 * Fills the caller's tables in place from the two archives, on disk or in memory. Each route ends
 * in ReadArchive, which runs a reading function over a fresh ArchiveReader and tallies what is
 * left; Tallied merges two tallies into a LoadResult. A whole load reads records before streets,
 * so when both are damaged the records' error is the one thrown.
 */
#include "directory/DirectoryLoader.h"

#include "directory/DataPair.h"
#include "directory/FileSource.h"

#include <optional>
#include <string>

void ReadStreets(ArchiveReader& archive, StreetTable& streets)
{
    // Emptied first, so that a ReadError halfway leaves the unread names blank, not mixed with
    // those of an earlier load.
    for (std::string& name : streets.names)
        name.clear();
    // The assignment copies the text, as readText's view lasts only until the next read.
    for (std::size_t i = 0; i < kStreetCount; ++i)
        streets.names[i] = archive.readText("название улицы " + std::to_string(i));
}

namespace {

// One file's archive read whole into its table; what it leaves over.
struct ArchiveTally {
    std::uint64_t trailingBytes = 0;
    std::size_t wideTexts = 0;
};

template <class Table>
ArchiveTally ReadArchive(ByteSource& source, const char* fileName, std::size_t bufferSize,
                         void (*read)(ArchiveReader&, Table&), Table& table)
{
    ArchiveReader archive(source, fileName, bufferSize);
    read(archive, table);
    // Taken after read returns: remaining() then counts just the bytes behind the last item.
    return {archive.remaining(), archive.wideTexts()};
}

LoadResult Tallied(const ArchiveTally& records, const ArchiveTally& streets)
{
    LoadResult result;
    result.recordTrailingBytes = records.trailingBytes;
    result.streetTrailingBytes = streets.trailingBytes;
    result.wideTexts = records.wideTexts + streets.wideTexts;
    return result;
}

// UUUU.str; nothing when it cannot be opened.
std::optional<ArchiveTally> ReadStreetFile(const std::filesystem::path& path, StreetTable& streets)
{
    FileSource file(path);
    if (!file.isOpen())
        return std::nullopt;
    return ReadArchive(file, kStreetFileName, kStreetBufferSize, ReadStreets, streets);
}

}  // namespace

// The result entries are set before anything is read, so that no row can
// name a record that is not there.
DataFilePaths DataFilePathsIn(const std::filesystem::path& folder)
{
    return {folder / kRecordFileName, folder / kStreetFileName};
}

LoadResult LoadDirectoryFiles(const std::filesystem::path& folder, DirectoryRef directory)
{
    return LoadDirectoryFiles(DataFilePathsIn(folder), directory);
}

LoadResult LoadDirectoryFiles(const DataFilePaths& files, DirectoryRef directory)
{
    // The lambda can run twice, over the new pair and then the older one, so it must set up
    // whatever a failed first run left behind.
    return ReadDataPair(files, [&](OpenedPair& pair) {
        directory.results.setIdentity();
        LoadResult unread;
        // An unsettled pair holds two unopened sources, so settled has to pick the outcome before
        // isOpen() does.
        if (!pair.settled || !pair.records.isOpen()) {
            unread.outcome = pair.settled ? LoadOutcome::recordFileNotOpened : LoadOutcome::pairKeptChanging;
            return unread;
        }
        const ArchiveTally recordTally =
            ReadArchive(pair.records, kRecordFileName, kRecordBufferSize, ReadRecords, directory.records);
        // Checked only now, so a damaged test.TTT throws even when the street file is missing; the
        // records stay loaded and the street table is untouched.
        if (!pair.streets.isOpen()) {
            LoadResult result = Tallied(recordTally, {});
            result.outcome = LoadOutcome::streetFileNotOpened;
            return result;
        }
        LoadResult result = Tallied(
            recordTally, ReadArchive(pair.streets, kStreetFileName, kStreetBufferSize, ReadStreets, directory.streets));
        // Only a full load from files sets this; other results keep the all-zero default.
        result.pair = {pair.records.identity(), pair.streets.identity()};
        return result;
    });
}

bool LoadStreetFile(const std::filesystem::path& file, StreetTable& streets)
{
    // The tally is dropped: trailing bytes do not make the load fail.
    return ReadStreetFile(file, streets).has_value();
}

LoadResult LoadDirectoryBytes(std::string_view recordBytes, std::string_view streetBytes, DirectoryRef directory)
{
    directory.results.setIdentity();
    MemorySource recordSource(recordBytes);
    const ArchiveTally recordTally = ReadArchive(recordSource, kRecordFileName, kRecordBufferSize, ReadRecords, directory.records);
    MemorySource streetSource(streetBytes);
    return Tallied(recordTally, ReadArchive(streetSource, kStreetFileName, kStreetBufferSize, ReadStreets, directory.streets));
}
