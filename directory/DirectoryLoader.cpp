#include "DirectoryLoader.h"

#include "FileSource.h"
#include "ReadError.h"

#include <stdexcept>
#include <string>

namespace {

// The records after which the columns are sized for the whole file.
constexpr std::size_t kFirstBlock = 271;

// One record, fields in file order, each text straight from the archive's
// buffer into its column.
void ReadRecord(ArchiveReader& archive, RecordTable& records)
{
    const std::uint16_t streetIndex = archive.readUInt16("поле «номер улицы»");
    records.appendText(TextField::house, archive.readText("поле «дом»"));
    records.appendText(TextField::houseSuffix, archive.readText("поле «литера дома»"));
    records.appendText(TextField::building, archive.readText("поле «корпус»"));
    const std::uint16_t apartment = archive.readUInt16("поле «квартира»");
    records.appendText(TextField::phone, archive.readText("поле «телефон»"));
    records.appendText(TextField::name, archive.readText("поле «Ф.И.О./название»"));
    records.endRecord(streetIndex, apartment);
}

}  // namespace

void ReadRecords(ArchiveReader& archive, RecordTable& records)
{
    records.clear();
    std::size_t index = 0;
    try {
        for (; index < kRecordCount; ++index) {
            ReadRecord(archive, records);
            if (index + 1 == kFirstBlock)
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

// The result entries are set before anything is read, so that no row can
// name a record that is not there.
LoadResult LoadDirectoryFiles(const std::filesystem::path& folder, RecordTable& records, StreetTable& streets,
                              ResultList& results)
{
    results.setIdentity();
    LoadResult result;
    {
        FileSource file(folder / kRecordFileName);
        if (!file.isOpen()) {
            result.outcome = LoadOutcome::recordFileNotOpened;
            return result;
        }
        ArchiveReader archive(file, kRecordFileName, kRecordBufferSize);
        ReadRecords(archive, records);
        result.recordTrailingBytes = archive.remaining();
        result.wideTexts += archive.wideTexts();
    }  // closed before the street file is opened
    FileSource file(folder / kStreetFileName);
    if (!file.isOpen()) {
        result.outcome = LoadOutcome::streetFileNotOpened;
        return result;
    }
    ArchiveReader archive(file, kStreetFileName, kStreetBufferSize);
    ReadStreets(archive, streets);
    result.streetTrailingBytes = archive.remaining();
    result.wideTexts += archive.wideTexts();
    return result;
}

LoadResult LoadDirectoryBytes(std::string_view recordBytes, std::string_view streetBytes, RecordTable& records,
                              StreetTable& streets, ResultList& results)
{
    results.setIdentity();
    LoadResult result;
    MemorySource recordSource(recordBytes);
    ArchiveReader recordArchive(recordSource, kRecordFileName, kRecordBufferSize);
    ReadRecords(recordArchive, records);
    result.recordTrailingBytes = recordArchive.remaining();
    MemorySource streetSource(streetBytes);
    ArchiveReader streetArchive(streetSource, kStreetFileName, kStreetBufferSize);
    ReadStreets(streetArchive, streets);
    result.streetTrailingBytes = streetArchive.remaining();
    result.wideTexts = recordArchive.wideTexts() + streetArchive.wideTexts();
    return result;
}
