#include "cli/CliCommands.h"

#include "cli/CliText.h"
#include "cli/DataFileNames.h"
#include "cli/DataFolder.h"
#include "cli/DirectoryImport.h"
#include "cli/RecordWriter.h"
#include "cli/SystemReason.h"

#include "directory/Cp1251.h"
#include "directory/Directory.h"
#include "directory/DirectoryLoader.h"
#include "directory/FileSearch.h"
#include "directory/FileSource.h"
#include "directory/ForgivingSearch.h"
#include "directory/ReadError.h"
#include "directory/RussianPlural.h"
#include "tools/SampleGenerator.h"

#include <algorithm>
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

// The program's own line for a file that cannot be opened, then where it was
// looked for and why it failed, and, unless the user named the folder, how to.
void ReportNotOpened(const CliOptions& options, const CliOutput& output, const std::filesystem::path& path,
                     const char* fileName)
{
    output.message(fileName == std::string_view(kRecordFileName) ? kRecordFileError : kStreetFileError);
    output.message("kesto-cli: " + PathForMessage(path, output.pathsInCp1251) + ": " + WhyNotReadable(path));
    if (options.dataSource == CliOptions::DataSource::current)
        output.message("kesto-cli: каталог с test.TTT и UUUU.str задаётся так: --data КАТАЛОГ или KESTO_DATA=КАТАЛОГ");
    else if (options.dataSource == CliOptions::DataSource::environment)
        output.message("kesto-cli: каталог взят из KESTO_DATA");
}

// The data files of the folder, found whatever the case of their names; null
// after a message when two names of one file differ only in case.
std::optional<DataFilePaths> FindData(const CliOptions& options, const CliOutput& output)
{
    const FoundDataFiles found =
        FindDataFiles(PathFromArgument(options.dataDir, output.pathsInCp1251), output.pathsInCp1251);
    if (!found.problem.empty()) {
        output.message("kesto-cli: " + found.problem);
        return std::nullopt;
    }
    return found.paths;
}

// The whole directory, or null after the program's own message.
std::unique_ptr<Directory> Load(const CliOptions& options, const CliOutput& output)
{
    const std::optional<DataFilePaths> files = FindData(options, output);
    if (!files)
        return nullptr;
    auto directory = std::make_unique<Directory>();
    try {
        const LoadResult loaded = LoadDirectoryFiles(*files, *directory);
        if (loaded.outcome == LoadOutcome::recordFileNotOpened) {
            ReportNotOpened(options, output, files->records, kRecordFileName);
            return nullptr;
        }
        if (loaded.outcome == LoadOutcome::streetFileNotOpened) {
            ReportNotOpened(options, output, files->streets, kStreetFileName);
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
FileCheck CheckFile(const std::filesystem::path& path, const char* fileName, std::size_t bufferSize, Read read)
{
    FileCheck check;
    FileSource file(path);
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

// "0", "1 (запись 4)" or "2 (записи 17, 40)": the count and the first few records.
std::string StreetsOutsideTheTable(const RecordTable& records)
{
    constexpr std::size_t kListed = 10;
    std::size_t count = 0;
    std::string listed;
    for (std::size_t i = 0; i < kRecordCount; ++i) {
        if (records.streetIndex(i) < kStreetCount)
            continue;
        if (++count <= kListed)
            listed += (count == 1 ? "" : ", ") + std::to_string(i);
    }
    if (count == 0)
        return "0";
    return std::to_string(count) + (count == 1 ? " (запись " : " (записи ") + listed + (count > kListed ? ", …)" : ")");
}

// "0 лишних байтов", "2 лишних байта", "1 лишний байт".
std::string ExtraBytes(std::uint64_t count)
{
    return std::to_string(count) + " " +
           std::string(NounAfter(count, {"лишний байт", "лишних байта", "лишних байтов"}));
}

constexpr NounForms kStreetNameNoun{"название улицы", "названия улиц", "названий улиц"};

// Finishes or undoes an interrupted write of the folder's pair and says so;
// false when that failed and the pair may be mixed.
bool RepairFolder(const std::filesystem::path& folder, const CliOptions& options, const CliOutput& output)
{
    const DataFolderRepair repair = RepairDataFolder(folder);
    const std::string command = "kesto-cli " + std::string(CommandName(options.command)) + ": ";
    if (!repair.done.empty())
        output.message(command + "в «" + PathForMessage(folder, output.pathsInCp1251) + "» " + repair.done);
    if (!repair.problem)
        return true;
    output.message(command + "не удалось довести до конца прерванную замену test.TTT и UUUU.str: «" +
                   PathForMessage(repair.problem->path, output.pathsInCp1251) +
                   "»: " + SystemReason(repair.problem->reason));
    return false;
}

// Refuses a folder that already holds a data file, unless --force.
bool MayWriteInto(const std::filesystem::path& folder, const CliOptions& options, const CliOutput& output)
{
    if (options.force)
        return true;
    const std::vector<std::filesystem::path> present = DataFilesIn(folder);
    if (present.empty())
        return true;
    std::string names;
    for (const std::filesystem::path& path : present)
        names += (names.empty() ? "" : " и ") + path.filename().string();
    output.message("kesto-cli " + std::string(CommandName(options.command)) + ": в «" +
                   PathForMessage(folder, output.pathsInCp1251) + "» уже есть " + names +
                   "; ничего не изменено. Заменить: --force");
    return false;
}

int WriteInto(const std::filesystem::path& folder, std::string_view recordBytes, std::string_view streetBytes,
              const CliOptions& options, const CliOutput& output)
{
    const std::optional<FileProblem> problem = WriteDataFiles(folder, recordBytes, streetBytes);
    if (!problem)
        return kDone;
    output.message("kesto-cli " + std::string(CommandName(options.command)) + ": не удалось записать «" +
                   PathForMessage(problem->path, output.pathsInCp1251) + "»: " + SystemReason(problem->reason));
    return kError;
}

}  // namespace

void CliOutput::message(std::string_view utf8) const
{
    err << EncodeMessage(utf8, messageEncoding) << '\n';
}

namespace {

// The ranked hits of the forgiving search over the whole directory, as
// search writes its rows.
int WriteRanked(const CliOptions& options, const CliOutput& output, const Directory& directory,
                const std::vector<ForgivingHit>& ranked)
{
    const auto limit = static_cast<std::size_t>(std::min<std::uint64_t>(options.limit.value_or(kRecordCount), kRecordCount));
    const std::size_t shown = std::min(ranked.size(), limit);
    if (options.countOnly) {
        output.out << shown << '\n';
        return shown == 0 ? kNoHits : kDone;
    }
    std::vector<std::uint16_t> indices(shown);
    for (std::size_t i = 0; i < shown; ++i)
        indices[i] = ranked[i].record;
    WriteRecords(output.out, directory, indices, options.format, output.encoding, RowFields::listColumns);
    return shown == 0 ? kNoHits : kDone;
}

int RunForgivingSearch(const CliOptions& options, const CliOutput& output, const SearchCriteria& criteria)
{
    const std::unique_ptr<Directory> directory = Load(options, output);
    if (!directory)
        return kError;
    ForgivingSearch search;
    search.build(directory->records, directory->streets);
    return WriteRanked(options, output, *directory, search.search(criteria));
}

}  // namespace

int RunFind(const CliOptions& options, const CliOutput& output)
{
    std::string joined;
    for (const std::string& word : options.queryWords)
        joined += (joined.empty() ? "" : " ") + word;
    std::string query;
    if (!Utf8ToCp1251(joined, query)) {
        output.message("kesto-cli find: запрос не в UTF-8 или в нём есть знаки, которых нет в Windows-1251");
        return kError;
    }
    const std::unique_ptr<Directory> directory = Load(options, output);
    if (!directory)
        return kError;
    ForgivingSearch search;
    search.build(directory->records, directory->streets);
    return WriteRanked(options, output, *directory, search.find(query));
}

int RunSearch(const CliOptions& options, const CliOutput& output)
{
    SearchCriteria criteria;
    criteria.similar = !options.exact;
    criteria.ignoreCase = options.ignoreCase;
    criteria.yoAsYe = options.yoAsYe;
    for (std::size_t i = 0; i < kCriterionCount; ++i)
        if (!TakeCriterion(options.criteria[i], kCriteria[i].option, criteria.*kCriteria[i].text, output))
            return kError;
    if (options.forgiving)
        return RunForgivingSearch(options, output, criteria);

    const std::optional<DataFilePaths> files = FindData(options, output);
    if (!files)
        return kError;
    const auto limit = static_cast<std::size_t>(std::min<std::uint64_t>(options.limit.value_or(kRecordCount), kRecordCount));
    std::unique_ptr<FoundRecords> found;
    try {
        found = SearchDirectoryFiles(*files, criteria, limit);
    } catch (const ReadError& error) {
        output.message(error.what());
        return kError;
    }
    if (found->outcome != LoadOutcome::loaded) {
        const bool records = found->outcome == LoadOutcome::recordFileNotOpened;
        ReportNotOpened(options, output, records ? files->records : files->streets,
                        records ? kRecordFileName : kStreetFileName);
        return kError;
    }
    const std::size_t shown = found->hits.count;
    if (options.countOnly) {
        output.out << shown << '\n';
        return shown == 0 ? kNoHits : kDone;
    }
    const std::span<const std::uint16_t> hits(found->hits.entries.data(), shown);
    WriteRecords(output.out, {found->hits, found->streets, found->records}, hits, options.format, output.encoding,
                 RowFields::listColumns, found->ranges);
    return hits.empty() ? kNoHits : kDone;
}

int RunDump(const CliOptions& options, const CliOutput& output)
{
    const std::unique_ptr<Directory> directory = Load(options, output);
    if (!directory)
        return kError;
    if (options.streetList) {
        if (options.format == OutputFormat::vcard) {
            output.message("kesto-cli dump: --streets и --format vcard несовместимы: vCard — для записей");
            return kError;
        }
        WriteStreets(output.out, directory->streets, options.format, output.encoding);
        return kDone;
    }
    // After a load the result entries are the identity: every record in file order.
    WriteRecords(output.out, *directory, directory->results.entries, options.format, output.encoding,
                 RowFields::allFields);
    return kDone;
}

int RunCheck(const CliOptions& options, const CliOutput& output)
{
    auto print = [&](const std::string& line) { output.out << EncodeMessage(line, output.encoding) << '\n'; };
    RepairFolder(PathFromArgument(options.dataDir, output.pathsInCp1251), options, output);
    const std::optional<DataFilePaths> files = FindData(options, output);
    if (!files)
        return kError;
    auto directory = std::make_unique<Directory>();

    const FileCheck records = CheckFile(files->records, kRecordFileName, kRecordBufferSize,
                                        [&](ArchiveReader& archive) { ReadRecords(archive, directory->records); });
    if (!records.opened) {
        ReportNotOpened(options, output, files->records, kRecordFileName);
        return kError;
    }
    if (records.readError) {
        print(std::string(kRecordFileName) + ": прочитано " + CountOf(directory->records.loadedCount(), kRecordNoun) +
              " из " + std::to_string(kRecordCount));
        output.message(*records.readError);
        return kError;
    }
    print(std::string(kRecordFileName) + ": " + CountOf(kRecordCount, kRecordNoun) + " из " +
          std::to_string(kRecordCount) + ", в конце " + ExtraBytes(records.trailingBytes));

    const FileCheck streets = CheckFile(files->streets, kStreetFileName, kStreetBufferSize,
                                        [&](ArchiveReader& archive) { ReadStreets(archive, directory->streets); });
    if (!streets.opened) {
        ReportNotOpened(options, output, files->streets, kStreetFileName);
        return kError;
    }
    if (streets.readError) {
        output.message(*streets.readError);
        return kError;
    }
    print(std::string(kStreetFileName) + ": " + CountOf(kStreetCount, kStreetNameNoun) + " из " +
          std::to_string(kStreetCount) + ", в конце " + ExtraBytes(streets.trailingBytes));
    print("текстов в UTF-16: " + std::to_string(records.wideTexts + streets.wideTexts));
    print("записей с номером улицы вне таблицы улиц: " + StreetsOutsideTheTable(directory->records));
    return kDone;
}

int RunSample(const CliOptions& options, const CliOutput& output)
{
    const std::filesystem::path folder = PathFromArgument(options.outDir, output.pathsInCp1251);
    if (!RepairFolder(folder, options, output) || !MayWriteInto(folder, options, output))
        return kError;
    const SampleDirectory sample = GenerateSample(options.seed);
    return WriteInto(folder, sample.recordBytes, sample.streetBytes, options, output);
}

int RunImport(const CliOptions& options, const CliOutput& output)
{
    const std::filesystem::path folder = PathFromArgument(options.outDir, output.pathsInCp1251);
    if (!RepairFolder(folder, options, output) || !MayWriteInto(folder, options, output))
        return kError;
    std::string recordsCsv, streetsCsv;
    for (auto [argument, bytes] : {std::pair{&options.recordsCsv, &recordsCsv}, {&options.streetsCsv, &streetsCsv}}) {
        const std::filesystem::path path = PathFromArgument(*argument, output.pathsInCp1251);
        if (const std::optional<FileProblem> problem = ReadWholeFile(path, *bytes)) {
            output.message("kesto-cli import: не удалось прочитать «" + PathForMessage(path, output.pathsInCp1251) +
                           "»: " + SystemReason(problem->reason));
            return kError;
        }
    }
    ImportSettings settings;
    settings.encoding = options.encoding;
    std::unique_ptr<Directory> against;
    if (options.againstDir) {
        CliOptions load = options;
        load.dataDir = *options.againstDir;
        if (!(against = Load(load, output)))
            return kError;
        settings.against = against.get();
        settings.againstName = *options.againstDir;
    }
    const ImportedFiles files = ImportDirectory({recordsCsv, options.recordsCsv}, {streetsCsv, options.streetsCsv},
                                                settings);
    if (!files.error.empty()) {
        output.message("kesto-cli import: " + files.error + "; ничего не записано");
        return kError;
    }
    const int written = WriteInto(folder, files.recordBytes, files.streetBytes, options, output);
    if (written == kDone)
        for (const std::string& note : files.notes)
            output.message("kesto-cli import: " + note);
    return written;
}
