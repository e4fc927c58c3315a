#include "cli/CliCommands.h"

#include "cli/CliText.h"
#include "cli/RecordWriter.h"

#include "directory/Cp1251.h"
#include "directory/Directory.h"
#include "directory/DirectoryLoader.h"
#include "directory/FileSource.h"
#include "directory/ReadError.h"
#include "directory/RecordSearch.h"
#include "tools/SampleGenerator.h"

#include <memory>
#include <optional>
#include <span>
#include <string>

namespace {

constexpr int kDone = 0;
constexpr int kNoHits = 1;
constexpr int kError = 2;

const char* const kRecordFileError = "ERROR: проблемы с файлом test.TTT";
const char* const kStreetFileError = "ERROR: проблемы с файлом UUUU.str";

// The whole directory, or null after the program's own message.
std::unique_ptr<Directory> Load(const CliOptions& options, const CliOutput& output)
{
    auto directory = std::make_unique<Directory>();
    try {
        const LoadResult loaded = LoadDirectoryFiles(PathFromArgument(options.dataDir, output.pathsInCp1251), *directory);
        if (loaded.outcome == LoadOutcome::recordFileNotOpened) {
            output.message(kRecordFileError);
            return nullptr;
        }
        if (loaded.outcome == LoadOutcome::streetFileNotOpened) {
            output.message(kStreetFileError);
            return nullptr;
        }
    } catch (const ReadError& error) {
        output.message(error.what());
        return nullptr;
    }
    return directory;
}

// One criterion: the wildcard when not given, else the argument in Windows-1251.
bool TakeCriterion(const std::optional<std::string>& argument, std::string_view option, std::string& criterion,
                   const CliOutput& output)
{
    if (!argument)
        return true;
    if (Utf8ToCp1251(*argument, criterion))
        return true;
    output.message("kesto-cli search: " + std::string(option) +
                   ": текст не в UTF-8 или в нём есть знаки, которых нет в Windows-1251");
    return false;
}

// What check finds in one data file.
struct FileCheck {
    bool opened = false;
    std::optional<std::string> readError;  // ReadError::what()
    std::uint64_t trailingBytes = 0;
    std::size_t wideTexts = 0;
};

// Each file on its own, so that the report says how far each one got.
template <typename Read>
FileCheck CheckFile(const std::filesystem::path& folder, const char* fileName, std::size_t bufferSize, Read read)
{
    FileCheck check;
    FileSource file(folder / fileName);
    if (!file.isOpen())
        return check;
    check.opened = true;
    ArchiveReader archive(file, fileName, bufferSize);
    try {
        read(archive);
    } catch (const ReadError& error) {
        check.readError = error.what();
        return check;
    }
    check.trailingBytes = archive.remaining();
    check.wideTexts = archive.wideTexts();
    return check;
}

// "0", or "2 (записи 17, 40)": the count and the first few records.
std::string StreetsOutsideTheTable(const RecordTable& records)
{
    constexpr std::size_t kListed = 10;
    std::size_t count = 0;
    std::string listed;
    for (std::size_t i = 0; i < kRecordCount; ++i) {
        if (records.streetIndex(i) < kStreetCount)
            continue;
        if (++count <= kListed)
            listed += (count == 1 ? " (записи " : ", ") + std::to_string(i);
    }
    if (count == 0)
        return "0";
    return std::to_string(count) + listed + (count > kListed ? ", …)" : ")");
}

}  // namespace

void CliOutput::message(std::string_view utf8) const
{
    err << EncodeMessage(utf8, encoding) << '\n';
}

int RunSearch(const CliOptions& options, const CliOutput& output)
{
    SearchCriteria criteria;
    criteria.similar = !options.exact;
    criteria.ignoreCase = options.ignoreCase;
    criteria.yoAsYe = options.yoAsYe;
    if (!TakeCriterion(options.phone, "--phone", criteria.phoneText, output) ||
        !TakeCriterion(options.name, "--name", criteria.nameText, output) ||
        !TakeCriterion(options.street, "--street", criteria.streetText, output) ||
        !TakeCriterion(options.house, "--house", criteria.houseText, output) ||
        !TakeCriterion(options.building, "--building", criteria.buildingText, output) ||
        !TakeCriterion(options.apartment, "--apartment", criteria.apartmentText, output))
        return kError;

    const std::unique_ptr<Directory> directory = Load(options, output);
    if (!directory)
        return kError;
    ScanRecords(criteria, directory->records, directory->streets, directory->results);
    const std::span<const std::uint16_t> hits(directory->results.entries.data(), directory->results.count);
    WriteRecords(output.out, *directory, hits, options.format, output.encoding, RowFields::listColumns);
    return hits.empty() ? kNoHits : kDone;
}

int RunDump(const CliOptions& options, const CliOutput& output)
{
    const std::unique_ptr<Directory> directory = Load(options, output);
    if (!directory)
        return kError;
    // After a load the result entries are the identity: every record in file order.
    WriteRecords(output.out, *directory, directory->results.entries, options.format, output.encoding,
                 RowFields::allFields);
    return kDone;
}

int RunCheck(const CliOptions& options, const CliOutput& output)
{
    auto print = [&](const std::string& line) { output.out << EncodeMessage(line, output.encoding) << '\n'; };
    const std::filesystem::path folder = PathFromArgument(options.dataDir, output.pathsInCp1251);
    auto directory = std::make_unique<Directory>();

    const FileCheck records = CheckFile(folder, kRecordFileName, kRecordBufferSize,
                                        [&](ArchiveReader& archive) { ReadRecords(archive, directory->records); });
    if (!records.opened) {
        output.message(kRecordFileError);
        return kError;
    }
    if (records.readError) {
        print(std::string(kRecordFileName) + ": прочитано записей " +
              std::to_string(directory->records.loadedCount()) + " из " + std::to_string(kRecordCount));
        output.message(*records.readError);
        return kError;
    }
    print(std::string(kRecordFileName) + ": записей " + std::to_string(kRecordCount) + " из " +
          std::to_string(kRecordCount) + ", лишних байтов в конце " + std::to_string(records.trailingBytes));

    const FileCheck streets = CheckFile(folder, kStreetFileName, kStreetBufferSize,
                                        [&](ArchiveReader& archive) { ReadStreets(archive, directory->streets); });
    if (!streets.opened) {
        output.message(kStreetFileError);
        return kError;
    }
    if (streets.readError) {
        output.message(*streets.readError);
        return kError;
    }
    print(std::string(kStreetFileName) + ": названий улиц " + std::to_string(kStreetCount) + " из " +
          std::to_string(kStreetCount) + ", лишних байтов в конце " + std::to_string(streets.trailingBytes));
    print("текстов в UTF-16: " + std::to_string(records.wideTexts + streets.wideTexts));
    print("записей с номером улицы вне таблицы улиц: " + StreetsOutsideTheTable(directory->records));
    return kDone;
}

int RunSample(const CliOptions& options, const CliOutput& output)
{
    try {
        WriteSampleDirectory(PathFromArgument(options.outDir, output.pathsInCp1251), options.seed);
    } catch (const std::exception& error) {
        output.message("kesto-cli sample: не удалось записать пример в «" + options.outDir + "»: " + error.what());
        return kError;
    }
    return kDone;
}
