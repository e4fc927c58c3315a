#include "directory/DirectoryLoader.h"

#include "directory/FileSource.h"
#include "directory/ReadError.h"
#include "directory/RecordSchema.h"

#include <algorithm>
#include <array>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

// The records after which the columns are sized for the whole file.
constexpr std::size_t kFirstBlock = 271;

// What a read error names for each field: "поле «дом»".
using FieldReadings = std::array<std::string, kRecordFields.size()>;

FieldReadings MakeFieldReadings()
{
    FieldReadings readings;
    for (const FieldInfo& field : kRecordFields)
        readings[static_cast<std::size_t>(field.field)] = "поле «" + std::string(field.label) + "»";
    return readings;
}

// One record, fields in file order, each text straight from the archive's
// buffer into its column.
void ReadRecord(ArchiveReader& archive, RecordTable& records, const FieldReadings& readings)
{
    ForEachRecordField([&](auto index) {
        constexpr FieldInfo field = kRecordFields[index];
        if constexpr (field.type == FieldType::number16)
            records.setNumber(field.field, archive.readUInt16(readings[index]));
        else
            records.appendText(ColumnOf(field.field), archive.readText(readings[index]));
    });
    records.endRecord();
}

// The same record straight from the archive's buffer when all of it is
// there and each text has a one-byte prefix, which is nearly every record:
// the position lives in a register instead of the archive. False, with
// nothing consumed, otherwise; texts given so far are then replaced by the
// full reading.
bool ReadShortRecord(ArchiveReader& archive, RecordTable& records)
{
    const std::string_view buffered = archive.bufferedBytes();
    if (buffered.size() < RecordTable::kLongestShortRecord + RecordTable::kTextSlack)
        return false;
    const auto* const start = reinterpret_cast<const unsigned char*>(buffered.data());
    const unsigned char* at = start;
    bool allShort = true;
    ForEachRecordField([&](auto index) {
        constexpr FieldInfo field = kRecordFields[index];
        if (!allShort)
            return;
        if constexpr (field.type == FieldType::number16) {
            records.setNumber(field.field, static_cast<std::uint16_t>(at[0] | (at[1] << 8)));
            at += 2;
        } else {
            const std::size_t length = at[0];
            if (length == 0xFF) {
                allShort = false;
                return;
            }
            const std::string_view text(reinterpret_cast<const char*>(at + 1), length);
            records.appendTextWithSlack(ColumnOf(field.field), text);
            at += 1 + length;
        }
    });
    if (!allShort)
        return false;
    records.endRecord();
    archive.skip(static_cast<std::size_t>(at - start));
    return true;
}

// Short records straight from the archive's buffer, at most maxRecords, a
// run at a time: how many it took.
std::size_t ReadShortRun(ArchiveReader& archive, RecordTable& records, std::size_t maxRecords)
{
    const std::size_t before = records.loadedCount();
    archive.skip(records.appendShortRecords(archive.bufferedBytes(), maxRecords));
    return records.loadedCount() - before;
}

}  // namespace

void ReadRecords(ArchiveReader& archive, RecordTable& records)
{
    records.clear();
    ReadRecordRange(archive, records, 0, kRecordCount);
}

void ReadRecordRange(ArchiveReader& archive, RecordTable& records, std::size_t first, std::size_t count)
{
    static const FieldReadings readings = MakeFieldReadings();
    const std::size_t end = first + std::min(count, kRecordCount - std::min(first, kRecordCount));
    std::size_t index = first;
    try {
        std::size_t taken = 0;
        for (; index < end; index += taken) {
            // A run stops at the first block's end, for the reserve, and
            // before a record that is not short, not wholly buffered or
            // makes a column grow: that one is read on its own.
            const std::size_t loaded = records.loadedCount();
            const std::size_t toFirstBlock = loaded < kFirstBlock ? kFirstBlock - loaded : kRecordCount;
            taken = ReadShortRun(archive, records, std::min(end - index, toFirstBlock));
            if (taken == 0) {
                if (!ReadShortRecord(archive, records))
                    ReadRecord(archive, records, readings);
                taken = 1;
            }
            if (records.loadedCount() == kFirstBlock)
                records.reserveAtLoadedRate(archive.remaining());
        }
    } catch (const ReadError& error) {
        throw error.within("запись " + std::to_string(index));
    } catch (const std::length_error&) {  // a column past 4 GiB: only a file that large
        throw ReadError(archive.fileName(), archive.offset(), "запись " + std::to_string(index),
                        "слишком много текста для справочника");
    }
}

void ReadStreets(ArchiveReader& archive, StreetTable& streets)
{
    for (std::string& name : streets.names)
        name.clear();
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
    directory.results.setIdentity();
    ArchiveTally recordTally;
    {
        FileSource file(files.records);
        if (!file.isOpen())
            return LoadResult{LoadOutcome::recordFileNotOpened};
        recordTally = ReadArchive(file, kRecordFileName, kRecordBufferSize, ReadRecords, directory.records);
    }  // closed before the street file is opened
    const std::optional<ArchiveTally> streetTally = ReadStreetFile(files.streets, directory.streets);
    if (!streetTally) {
        LoadResult result = Tallied(recordTally, {});
        result.outcome = LoadOutcome::streetFileNotOpened;
        return result;
    }
    return Tallied(recordTally, *streetTally);
}

bool LoadStreetFile(const std::filesystem::path& file, StreetTable& streets)
{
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
