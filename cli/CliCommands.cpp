/*
 * Runs the commands of kesto-cli: find, search, dump, check, sample and import, each returning the
 * program's exit code. The reading commands find the data files of a folder, load or search them,
 * and pass a view of the records to the row writers on output.out; messages go through
 * CliOutput::message to the error stream. The writing commands first take the folder's lock,
 * finish an interrupted replacement and refuse existing data files, and only then make the bytes
 * of the new pair and write them. Helpers that can fail tell the reason themselves and return null
 * or false, so a caller just returns kError without a second message.
 */
#include "cli/CliCommands.h"

#include "cli/BoundedText.h"
#include "cli/CliText.h"
#include "cli/ControlText.h"
#include "cli/DataFileNames.h"
#include "cli/DataFolder.h"
#include "cli/DirectoryImport.h"
#include "cli/NearestName.h"
#include "cli/OutputTarget.h"
#include "cli/PairReplacement.h"
#include "cli/RecordWriter.h"
#include "cli/SystemReason.h"
#include "cli/TableInput.h"
#include "cli/TableLimits.h"
#include "cli/XlsxFile.h"

#include "directory/Cp1251.h"
#include "directory/DataPair.h"
#include "directory/Directory.h"
#include "directory/DirectoryLoader.h"
#include "directory/FileSearch.h"
#include "directory/FileSource.h"
#include "directory/ForgivingSearch.h"
#include "directory/ReadError.h"
#include "directory/RussianPlural.h"
#include "directory/RecordSearch.h"
#include "directory/RowText.h"
#include "directory/SortKeys.h"
#include "directory/TextFold.h"
#include "tools/SampleGenerator.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace {

// Exit codes of the Run functions. find and search return 1 when they show no row, so that a
// script can tell an empty answer from a failure, which is 2.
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
    // The comparison is by characters, not by pointer, since one side is made a string_view. Any
    // name other than kRecordFileName gets the street file's line.
    output.message(fileName == std::string_view(kRecordFileName) ? kRecordFileError : kStreetFileError);
    output.message("kesto-cli: " + PathForMessage(path, output.pathsInCp1251) + ": " + WhyNotReadable(path));
    if (options.dataSource == CliOptions::DataSource::current)
        output.message("kesto-cli: каталог с test.TTT и UUUU.str задаётся так: --data КАТАЛОГ или KESTO_DATA=КАТАЛОГ");
    else if (options.dataSource == CliOptions::DataSource::environment)
        output.message("kesto-cli: каталог взят из KESTO_DATA");
}

// A folder whose pair was replaced under every look: no whole pair was taken.
void ReportKeptChanging(const CliOutput& output, const DataFilePaths& files)
{
    output.message("kesto-cli: test.TTT и UUUU.str в «" + PathForMessage(files.records.parent_path(), output.pathsInCp1251) +
                   "» заменялись всё время, пока их читали: целую пару прочитать не удалось; попробуйте ещё раз");
}

// What a load or a search from the files could not open, told; false when nothing.
bool ReportedUnread(LoadOutcome outcome, const CliOptions& options, const CliOutput& output, const DataFilePaths& files)
{
    // There is no default: a case that breaks has told its own message and ends at the return true
    // below. An outcome added to the enum needs its own case here, or the command would fail
    // without a word.
    switch (outcome) {
    case LoadOutcome::loaded:
        return false;
    case LoadOutcome::recordFileNotOpened:
        ReportNotOpened(options, output, files.records, kRecordFileName);
        break;
    case LoadOutcome::streetFileNotOpened:
        ReportNotOpened(options, output, files.streets, kStreetFileName);
        break;
    case LoadOutcome::pairKeptChanging:
        ReportKeptChanging(output, files);
        break;
    }
    return true;
}

// The data files of the folder, found whatever the case of their names; null
// after a message when two names of one file differ only in case.
std::optional<DataFilePaths> FindData(const CliOptions& options, const CliOutput& output)
{
    const FoundDataFiles found =
        FindDataFiles(PathFromArgument(options.dataDir, output.pathsInCp1251), output.pathsInCp1251);
    // A problem here is an ambiguity of names, not a missing file: a file that cannot be opened
    // shows up later, as a LoadOutcome.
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
        // A load fails in two ways: a file not opened, or a pair that kept changing, comes back as
        // an outcome, while bad contents throw ReadError. Both end in null, and the partly filled
        // directory is dropped with its unique_ptr.
        if (ReportedUnread(LoadDirectoryFiles(*files, *directory).outcome, options, output, *files))
            return nullptr;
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
    // Without an argument the criterion is left as SearchCriteria initialised it, so the caller
    // must pass a fresh one.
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
    // Empty both when the file was read to its end and when it was not opened, so opened has to be
    // looked at first.
    std::optional<std::string> readError;  // ReadError::what()
    std::uint64_t trailingBytes = 0;
    std::size_t wideTexts = 0;
};

// Each file on its own, so that the report says how far each one got.
template <typename Read>
FileCheck CheckFile(FileSource& file, const char* fileName, std::size_t bufferSize, Read read)
{
    // Runs read over an archive on the file and turns a ReadError into text, so that the caller
    // can still print what was read before the error. The two counts at the end are filled only
    // after a full read; after an error they stay 0 and mean nothing.
    FileCheck check;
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
    // Has to follow read: the bytes that read did not consume are the ones counted as trailing.
    check.trailingBytes = archive.remaining();
    check.wideTexts = archive.wideTexts();
    return check;
}

// "0", "1 (запись 4)" or "2 (записи 17, 40)": the count and the first few records.
std::string StreetsOutsideTheTable(const RecordTable& records)
{
    // The count goes on past this many, but the list stops. With 12 such records the text is "12
    // (записи ", ten numbers, then ", …)". The numbers are indexes in the table, starting from 0.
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

// import's "-" for a table: the standard input.
constexpr std::string_view kStandardInput = "-";

// "0 лишних байтов", "2 лишних байта", "1 лишний байт".
std::string ExtraBytes(std::uint64_t count)
{
    return std::to_string(count) + " " +
           std::string(NounAfter(count, {"лишний байт", "лишних байта", "лишних байтов"}));
}

// In the same order as the forms in ExtraBytes: after 1, after 2, after 5.
constexpr NounForms kStreetNameNoun{"название улицы", "названия улиц", "названий улиц"};

// Finishes or undoes an interrupted write of the folder's pair and says so;
// false when that failed and the pair may be mixed.
// The line for a folder another writer held all the while.
std::string BusyFolder(const std::filesystem::path& folder, const CliOutput& output)
{
    // Has no command name in front and no full stop: the callers put "kesto-cli command: " before
    // it.
    return "справочник в «" + PathForMessage(folder, output.pathsInCp1251) +
           "» сейчас заменяет другая программа; ничего не изменено, попробуйте ещё раз";
}

// True when the folder's pair can be relied on to be whole, whether there was nothing to repair or
// the repair succeeded. What was done is told even if a problem follows it. The lock belongs to
// the caller: sample and import pass the one they already took, check passes an empty one.
bool RepairFolder(const std::filesystem::path& folder, FolderLock& lock, const CliOptions& options,
                  const CliOutput& output)
{
    const DataFolderRepair repair = RepairDataFolder(folder, lock);
    const std::string command = "kesto-cli " + std::string(CommandName(options.command)) + ": ";
    if (!repair.done.empty())
        output.message(command + "в «" + PathForMessage(folder, output.pathsInCp1251) + "» " + repair.done);
    if (!repair.problem)
        return true;
    // The kinds of problem are tried in this order because path and reason are used only when the
    // folder was neither busy nor refused with a text of its own.
    if (repair.problem->busy)
        output.message(command + BusyFolder(folder, output));
    else if (!repair.problem->refused.empty())
        output.message(command + "в «" + PathForMessage(folder, output.pathsInCp1251) + "» " + repair.problem->refused);
    else
        output.message(command + "не удалось довести до конца прерванную замену test.TTT и UUUU.str: «" +
                       PathForMessage(repair.problem->path, output.pathsInCp1251) +
                       "»: " + SystemReason(repair.problem->reason));
    return false;
}

// A writer's turn at a folder that exists (a new one is locked once made);
// false after a message when another writer kept it or it cannot be locked.
bool TakeFolderLock(const std::filesystem::path& folder, FolderLock& lock, const CliOptions& options,
                    const CliOutput& output)
{
    // The overload with an error code does not throw; a folder that cannot be examined counts as
    // absent, and the caller goes on with an empty lock.
    std::error_code ignored;
    if (!std::filesystem::is_directory(folder, ignored))
        return true;
    FolderLock::Attempt attempt = FolderLock::Take(folder);
    const std::string command = "kesto-cli " + std::string(CommandName(options.command)) + ": ";
    if (attempt.busy) {
        output.message(command + BusyFolder(folder, output));
        return false;
    }
    if (attempt.reason) {
        output.message(command + "не удалось записать «" +
                       PathForMessage(folder / kFolderLockName, output.pathsInCp1251) +
                       "»: " + SystemReason(attempt.reason));
        return false;
    }
    // Moved into the caller's object so that the turn outlasts this function and covers the
    // repair, the check for existing files and the write.
    lock = std::move(attempt.lock);
    return true;
}

// Refuses a folder that already holds a data file, unless --force.
bool MayWriteInto(const std::filesystem::path& folder, const CliOptions& options, const CliOutput& output)
{
    // With --force the folder is not even looked at. Otherwise one data file of the two is enough
    // to refuse, and the message names those present, joined by " и ".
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

// Writes both files of the pair from memory under the caller's lock and turns the result into an
// exit code. The caller must have finished everything that can refuse the input, since this is the
// step that changes the folder.
int WriteInto(const std::filesystem::path& folder, FolderLock& lock, std::string_view recordBytes,
              std::string_view streetBytes, const CliOptions& options, const CliOutput& output)
{
    const std::optional<FileProblem> problem = WriteDataFiles(folder, recordBytes, streetBytes, lock);
    if (!problem)
        return kDone;
    // Tested first because a busy folder has its own wording, without a path or a system reason.
    if (problem->busy) {
        output.message("kesto-cli " + std::string(CommandName(options.command)) + ": " + BusyFolder(folder, output));
        return kError;
    }
    output.message("kesto-cli " + std::string(CommandName(options.command)) + ": не удалось записать «" +
                   PathForMessage(problem->path, output.pathsInCp1251) + "»: " + SystemReason(problem->reason));
    return kError;
}

}  // namespace

// Control characters are made visible while the text is still UTF-8, and only then is it encoded
// for the error stream. The line break is added outside both steps, so it remains a real one.
void CliOutput::message(std::string_view utf8) const
{
    // A message may quote a cell or a path: what it holds is shown, not obeyed.
    err << EncodeMessage(WithVisibleControls(utf8), messageEncoding) << '\n';
}

namespace {

// The shape of rows that go to output.out. WriteDump builds its own, because its rows may go to a
// file even when output.out is a terminal.
RowShape ShapeOf(const CliOptions& options, const CliOutput& output, RowFields fields)
{
    return {fields, options.fields, !options.noHeader, output.outIsTerminal};
}

// The list's column that --sort names.
int SortColumn(SortOrder order)
{
    // SortOrder::file shares the address column only so that each value returns something: callers
    // test for file order first and do not sort then.
    switch (order) {
    case SortOrder::name: return kNameColumn;
    case SortOrder::phone: return kPhoneColumn;
    case SortOrder::address:
    case SortOrder::file: break;
    }
    return kAddressColumn;
}

// A street criterion that names no street: the one most likely meant, if any.
void SuggestStreet(const SearchCriteria& criteria, const StreetTable& streets, const CliOutput& output)
{
    // Told only for a search that found nothing. The wildcard accepts any street, so the empty
    // result must come from another criterion.
    if (IsWildcard(criteria.streetText))
        return;
    // The street compared as the search compares it: -i and --yo apply.
    const bool fold = criteria.ignoreCase || criteria.yoAsYe;
    // Folds one Windows-1251 byte. Ё and ё lie outside the unbroken run А–я and are handled apart.
    // For 0xA8: with --yo alone it becomes 0xC5, its case kept; with -i alone it becomes 0xB8, the
    // same as ё; with both it becomes 0xC5 and goes on to FoldLetter.
    const auto foldByte = [&](unsigned char byte) -> unsigned char {
        if (byte == 0xA8 || byte == 0xB8) {  // Ё, ё
            if (criteria.yoAsYe)
                byte = byte == 0xA8 ? 0xC5 : 0xE5;  // Е, е
            else
                return criteria.ignoreCase ? 0xB8 : byte;
        }
        return criteria.ignoreCase ? FoldLetter(byte) : byte;
    };
    // The cast to unsigned char matters: where char is signed, a Cyrillic byte is negative and
    // would not equal 0xA8 or 0xB8.
    const auto folded = [&](std::string_view text) {
        std::string out(text);
        for (char& c : out)
            c = static_cast<char>(foldByte(static_cast<unsigned char>(c)));
        return out;
    };
    const std::string typed = fold ? folded(criteria.streetText) : criteria.streetText;
    // Has the same order as streets.names, so an index found among the keys also names the street
    // in the table.
    std::vector<std::string> keys;
    for (const std::string& name : streets.names) {
        keys.push_back(fold ? folded(name) : name);
        if (keys.back() == typed)
            return;  // a street there is: it just has no record that meets the rest
    }
    // Made only once keys is complete: a push_back that reallocates would leave earlier views
    // pointing at moved strings.
    std::vector<std::string_view> candidates(keys.begin(), keys.end());
    std::string what = "kesto-cli search: улицы «" + Cp1251ToUtf8(criteria.streetText) + "» в справочнике нет";
    // An empty answer means that no name is near enough. Otherwise its data pointer is compared
    // with those of the candidates to get back the index; comparing by address picks the very
    // entry chosen even if two names fold to the same text.
    const std::string_view meant = NearestName(typed, candidates);
    const auto named = std::find_if(candidates.begin(), candidates.end(),
                                    [&](std::string_view key) { return key.data() == meant.data(); });
    // A slip, or the start of a name ("Берёз" for Берёзовая).
    const auto start = std::find_if(candidates.begin(), candidates.end(),
                                    [&](std::string_view key) { return typed.size() >= 3 && key.starts_with(typed); });
    // A near name wins over a name that merely starts with the typed text. The start counts from
    // three bytes, which are three letters in Windows-1251: "Бер" can suggest a street, "Бе"
    // cannot. Of several such streets the first in the table is taken.
    const auto suggested = !meant.empty() && named != candidates.end() ? named : start;
    // The index leads back to the table's own name, so the message shows its usual spelling and
    // not the folded key.
    if (suggested != candidates.end())
        what += "; может быть, " + Cp1251ToUtf8(streets.names[static_cast<std::size_t>(suggested - candidates.begin())]) +
                "?";
    else
        what += " (все улицы: kesto-cli dump --streets)";
    output.message(what);
}

// A search straight from the files, its read error or file not opened told:
// nothing when it failed.
template <typename Search>
std::unique_ptr<FoundRecords> FoundOrReported(const CliOptions& options, const CliOutput& output,
                                              const DataFilePaths& files, Search&& search)
{
    // search must return a non-null result, since its outcome is read right after the call. A
    // ReadError and an outcome other than loaded both become null, already told.
    std::unique_ptr<FoundRecords> found;
    try {
        found = search();
    } catch (const ReadError& error) {
        output.message(error.what());
        return nullptr;
    }
    if (ReportedUnread(found->outcome, options, output, files))
        return nullptr;
    return found;
}

// Writes hits in the order given, without sorting, cut to --limit. A whole directory comes without
// ranges; RunFind passes the ranges that its search from the files found.
int WriteRanked(const CliOptions& options, const CliOutput& output, DirectoryView directory,
                std::span<const std::uint16_t> ranked, std::span<const RecordRange> ranges = {})
{
    // The minimum is taken in 64 bits before the cast, so that a huge --limit is capped at
    // kRecordCount and not cut off where size_t is narrower.
    const auto limit = static_cast<std::size_t>(std::min<std::uint64_t>(options.limit.value_or(kRecordCount), kRecordCount));
    // The count printed by countOnly and the exit code both follow this number, after the limit: 8
    // hits with a limit of 5 print 5.
    const std::size_t shown = std::min(ranked.size(), limit);
    if (options.countOnly) {
        output.out << shown << '\n';
        return shown == 0 ? kNoHits : kDone;
    }
    WriteRecords(output.out, directory, ranked.first(shown), options.format, output.encoding,
                 ShapeOf(options, output, RowFields::listColumns), ranges);
    return shown == 0 ? kNoHits : kDone;
}

// The ranked hits of the forgiving search over the whole directory, as
// search writes its rows.
int RunForgivingSearch(const CliOptions& options, const CliOutput& output, const SearchCriteria& criteria)
{
    const std::unique_ptr<Directory> directory = Load(options, output);
    if (!directory)
        return kError;
    // This search needs the whole directory in memory, unlike the plain one, which reads from the
    // files. Only the record numbers are kept from the hits, in the order of their rank.
    const std::vector<ForgivingHit> hits = ForgivingSearch::SearchOnce(directory->records, directory->streets, criteria);
    std::vector<std::uint16_t> ranked(hits.size());
    for (std::size_t i = 0; i < hits.size(); ++i)
        ranked[i] = hits[i].record;
    return WriteRanked(options, output, *directory, ranked);
}

}  // namespace

// The words are joined with one space, so that find a b and find "a b" ask the same query. It is
// converted to Windows-1251 before the files are looked for; a character without a place there is
// an error, not an empty result.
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
    const std::optional<DataFilePaths> files = FindData(options, output);
    if (!files)
        return kError;
    const std::unique_ptr<FoundRecords> found =
        FoundOrReported(options, output, *files, [&] { return FindInDirectoryFiles(*files, query); });
    if (!found)
        return kError;
    // The entries array can be longer than the result: only its first hits.count elements are
    // hits. The view is built from the parts of found, which has to live until the rows are
    // written.
    return WriteRanked(options, output, DirectoryView{found->hits, found->streets, found->records},
                       std::span<const std::uint16_t>(found->hits.entries.data(), found->hits.count), found->ranges);
}

int RunSearch(const CliOptions& options, const CliOutput& output)
{
    SearchCriteria criteria;
    criteria.similar = !options.exact;
    criteria.ignoreCase = options.ignoreCase;
    criteria.yoAsYe = options.yoAsYe;
    // options.criteria and kCriteria share their index, and text is a pointer to the member of
    // SearchCriteria to fill. The first argument that cannot be converted ends the command, its
    // option named in the message.
    for (std::size_t i = 0; i < kCriterionCount; ++i)
        if (!TakeCriterion(options.criteria[i], kCriteria[i].option, criteria.*kCriteria[i].text, output))
            return kError;
    // Leaves before FindData, because RunForgivingSearch finds and loads the files itself.
    if (options.forgiving)
        return RunForgivingSearch(options, output, criteria);

    const std::optional<DataFilePaths> files = FindData(options, output);
    if (!files)
        return kError;
    const auto limit = static_cast<std::size_t>(std::min<std::uint64_t>(options.limit.value_or(kRecordCount), kRecordCount));
    // Sorted, the first N of the order are wanted, so every hit is kept first.
    const bool sorted = options.sort != SortOrder::file;
    // With 40 hits and --limit 5, a sorted search collects the 40, sorts them and cuts to 5 below.
    // In file order the search itself is given 5 and need not collect the rest.
    const std::unique_ptr<FoundRecords> found = FoundOrReported(
        options, output, *files, [&] { return SearchDirectoryFiles(*files, criteria, sorted ? kRecordCount : limit); });
    if (!found)
        return kError;
    const DirectoryView view{found->hits, found->streets, found->records};
    // The hint goes to the error stream, so what a script reads from output.out, such as the 0 of
    // countOnly, stays as it is.
    if (found->hits.count == 0)
        SuggestStreet(criteria, found->streets, output);
    // Spans the same entries that view is built from, so sorting it changes the order in which
    // WriteRecords goes through the hits.
    const std::span<std::uint16_t> all(found->hits.entries.data(), found->hits.count);
    if (sorted)
        SortEntries(view, all, SortColumn(options.sort));
    const std::size_t shown = std::min(all.size(), limit);
    if (options.countOnly) {
        output.out << shown << '\n';
        return shown == 0 ? kNoHits : kDone;
    }
    WriteRecords(output.out, view, all.first(shown), options.format, output.encoding,
                 ShapeOf(options, output, RowFields::listColumns), found->ranges);
    return shown == 0 ? kNoHits : kDone;
}

namespace {

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// What dump writes, in the format given; once a run, since it sorts the entries.
void WriteDump(std::ostream& out, Directory& directory, const CliOptions& options, OutputFormat format,
               TextEncoding encoding, bool byteOrderMark, bool toTerminal)
{
    // Comes before the street list too, since a byte order mark counts as one only at the very
    // start of the output.
    if (byteOrderMark)
        out << kUtf8ByteOrderMark;
    // The street list leaves here, before the sort, so --sort has no effect on it.
    if (options.streetList) {
        WriteStreets(out, directory.streets, format, encoding, !options.noHeader, toTerminal);
        return;
    }
    // After a load the result entries are the identity: every record in file order.
    std::span<std::uint16_t> entries(directory.results.entries);
    // Sorts directory.results.entries in place; after this they are no longer in file order.
    if (options.sort != SortOrder::file)
        SortEntries(directory, entries, SortColumn(options.sort));
    RowShape shape{RowFields::allFields, options.fields, !options.noHeader, toTerminal};
    WriteRecords(out, directory, entries, format, encoding, shape);
}

// A refusal of dump's options before anything is read, or empty.
std::string DumpOptionsProblem(const CliOptions& options)
{
    if (options.streetList && options.format == OutputFormat::vcard)
        return "--streets и --format vcard несовместимы: vCard — для записей";
    // A workbook is binary and is written by replacing a file, so neither a missing --out nor the
    // standard output will do.
    if (options.format == OutputFormat::xlsx && (!options.outFile || *options.outFile == kStandardOutput))
        return "книга xlsx пишется только в файл: --out ФАЙЛ.xlsx";
    if (options.byteOrderMark && options.format != OutputFormat::csv)
        return "--bom — только для --format csv";
    // options.encoding is optional: when --encoding was not given, the comparison is false and the
    // mark is allowed.
    if (options.byteOrderMark && options.encoding == TextEncoding::cp1251)
        return "--bom — метка UTF-8, с --encoding cp1251 она не пишется";
    return {};
}

}  // namespace

int RunDump(const CliOptions& options, const CliOutput& output)
{
    if (const std::string problem = DumpOptionsProblem(options); !problem.empty()) {
        output.message("kesto-cli dump: " + problem);
        return kError;
    }
    // An --out equal to kStandardOutput is treated as no --out: the rows are streamed, with the
    // console's encoding and without the size limit.
    const bool toFile = options.outFile && *options.outFile != kStandardOutput;
    std::filesystem::path path;
    // The target is checked against the directory's own data files before anything is loaded, so
    // that a dump cannot replace the pair it reads from, and a refused target costs no reading.
    if (toFile) {
        path = PathFromArgument(*options.outFile, output.pathsInCp1251);
        const std::optional<DataFilePaths> own = FindData(options, output);
        if (!own)
            return kError;
        if (const std::string problem = OutputTargetProblem(path, *own); !problem.empty()) {
            output.message("kesto-cli dump: --out «" + PathForMessage(path, output.pathsInCp1251) + "»: " + problem +
                           "; ничего не записано");
            return kError;
        }
    }
    const std::unique_ptr<Directory> directory = Load(options, output);
    if (!directory)
        return kError;
    if (!toFile) {
        WriteDump(output.out, *directory, options, options.format, output.encoding, options.byteOrderMark,
                  output.outIsTerminal);
        return kDone;
    }
    // A file is for a spreadsheet: UTF-8 unless --encoding says otherwise, csv with its mark.
    // A workbook is made of the csv, so that it has the same columns and rows.
    const bool workbook = options.format == OutputFormat::xlsx;
    // The csv behind a workbook is UTF-8 whatever --encoding says, because it is only handed on to
    // XlsxFromCsv.
    const TextEncoding encoding = workbook ? TextEncoding::utf8 : options.encoding.value_or(TextEncoding::utf8);
    // Held whole before it is written: no more than a table of the directory can be.
    BoundedText held(kTableFileLimit);
    std::ostream text(&held);
    // The mark depends on the format asked for, not on the one written: a csv file in UTF-8 gets
    // it even without --bom, while the csv behind a workbook does not.
    WriteDump(text, *directory, options, workbook ? OutputFormat::csv : options.format, encoding,
              options.format == OutputFormat::csv && encoding == TextEncoding::utf8, false);
    // Past the limit BoundedText refuses the write and the stream just drops the rest, so this is
    // the only sign that the text is cut. It has to be tested before take, or a partial table
    // would replace the target. The shift turns bytes into MiB: 3145728 >> 20 is 3.
    if (held.exceeded()) {
        output.message("kesto-cli dump: --out «" + PathForMessage(path, output.pathsInCp1251) + "»: вышло бы больше " +
                       std::to_string(kTableFileLimit >> 20) + " МиБ — такой таблицы справочника не бывает (в файлах "
                       "справочника очень длинные тексты); ничего не записано. Без --out вывод идёт по мере работы");
        return kError;
    }
    std::string bytes = held.take();
    if (workbook) {
        // The library's work file goes beside the target: a folder that is not there is told as a write would tell it.
        const std::filesystem::path work = WorkFileBeside(path);
        std::error_code missing;
        // A bare file name has an empty parent path, which is not a directory; "." stands for the
        // current one.
        if (!std::filesystem::is_directory(work.has_parent_path() ? work.parent_path() : ".", missing)) {
            output.message("kesto-cli dump: не удалось записать «" + PathForMessage(path, output.pathsInCp1251) +
                           "»: " + SystemReason(std::make_error_code(std::errc::no_such_file_or_directory)));
            return kError;
        }
        std::string book;
        if (std::string problem = XlsxFromCsv(bytes, options.streetList ? "streets" : "records", work, book);
            !problem.empty()) {
            output.message("kesto-cli dump: " + problem);
            return kError;
        }
        // From here the workbook takes the place of the csv, and both kinds of file go through the
        // same replacement below.
        bytes = std::move(book);
    }
    if (const std::optional<ReplacementProblem> problem = ReplaceWholeFile(path, bytes)) {
        output.message("kesto-cli dump: не удалось записать «" + PathForMessage(problem->path, output.pathsInCp1251) +
                       "»: " + SystemReason(problem->reason));
        return kError;
    }
    return kDone;
}

// Reports on the output stream how far each file could be read, and on the error stream what went
// wrong. The records come first; if they fail, the streets are not read, because the last line of
// the report needs both.
int RunCheck(const CliOptions& options, const CliOutput& output)
{
    auto print = [&](const std::string& line) { output.out << EncodeMessage(line, output.encoding) << '\n'; };
    // An interrupted replacement left as it is still fails the check, after the report of the pair read.
    FolderLock lock;
    const bool repaired = RepairFolder(PathFromArgument(options.dataDir, output.pathsInCp1251), lock, options, output);
    // The lock is wanted for the repair alone: it is given up here, so that check does not hold up
    // a writer while it reads.
    lock = FolderLock();
    const std::optional<DataFilePaths> files = FindData(options, output);
    if (!files)
        return kError;
    auto directory = std::make_unique<Directory>();
    // Both files are opened together, so that they belong to one pair, although each is then read
    // on its own. An unsettled pair is not read at all.
    OpenedPair pair = OpenDataPair(*files);
    if (!pair.settled) {
        ReportKeptChanging(output, *files);
        return kError;
    }

    const FileCheck records = CheckFile(pair.records, kRecordFileName, kRecordBufferSize,
                                        [&](ArchiveReader& archive) { ReadRecords(archive, directory->records); });
    if (!records.opened) {
        ReportNotOpened(options, output, files->records, kRecordFileName);
        return kError;
    }
    // The records read before the error are still counted on the output stream; the error itself
    // goes to the error stream.
    if (records.readError) {
        print(std::string(kRecordFileName) + ": прочитано " + CountOf(directory->records.loadedCount(), kRecordNoun) +
              " из " + std::to_string(kRecordCount));
        output.message(*records.readError);
        return kError;
    }
    // ReadRecords that ends without a ReadError has filled the whole table, so the constant serves
    // as the number read.
    print(std::string(kRecordFileName) + ": " + CountOf(kRecordCount, kRecordNoun) + " из " +
          std::to_string(kRecordCount) + ", в конце " + ExtraBytes(records.trailingBytes));

    const FileCheck streets = CheckFile(pair.streets, kStreetFileName, kStreetBufferSize,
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
    // Trailing bytes, UTF-16 texts and street numbers outside the table are reported but do not
    // fail the check. Once both files are read, only a failed repair does.
    return repaired ? kDone : kError;
}

int RunSample(const CliOptions& options, const CliOutput& output)
{
    const std::filesystem::path folder = PathFromArgument(options.outDir, output.pathsInCp1251);
    FolderLock lock;  // from the repair on, held until the pair is written
    // The order matters, and || stops at the first refusal: the repair needs the writer's turn,
    // and it can change which data files are there, so MayWriteInto looks only after it.
    if (!TakeFolderLock(folder, lock, options, output) || !RepairFolder(folder, lock, options, output) ||
        !MayWriteInto(folder, options, output))
        return kError;
    // Both files are made whole in memory before the folder is written to.
    const SampleDirectory sample = GenerateSample(options.seed);
    return WriteInto(folder, lock, sample.recordBytes, sample.streetBytes, options, output);
}

int RunImport(const CliOptions& options, const CliOutput& output)
{
    const std::filesystem::path folder = PathFromArgument(options.outDir, output.pathsInCp1251);
    FolderLock lock;  // from the repair on, held until the pair is written
    if (!TakeFolderLock(folder, lock, options, output) || !RepairFolder(folder, lock, options, output) ||
        !MayWriteInto(folder, options, output))
        return kError;
    std::string recordsCsv, streetsCsv;
    // Refused before any reading: the first table would take the standard input to its end and
    // leave nothing for the second.
    if (options.recordsCsv == kStandardInput && options.streetsCsv == kStandardInput) {
        output.message("kesto-cli import: стандартный ввод один: «-» можно дать только --records или только --streets");
        return kError;
    }
    // Goes through the two tables with one body, as pairs of the argument and the buffer it fills,
    // records first. The first table that cannot be read or is too large ends the import, with the
    // folder's pair not yet written.
    for (auto [argument, bytes] : {std::pair{&options.recordsCsv, &recordsCsv}, {&options.streetsCsv, &streetsCsv}}) {
        const bool standardInput = *argument == kStandardInput;
        const std::filesystem::path path = standardInput ? std::filesystem::path() : PathFromArgument(*argument, output.pathsInCp1251);
        const std::optional<TableInputProblem> problem =
            standardInput ? ReadTableInput(stdin, *bytes) : ReadTableInputFile(path, *bytes);
        if (!problem)
            continue;
        const std::string what =
            standardInput ? std::string("стандартный ввод") : "«" + PathForMessage(path, output.pathsInCp1251) + "»";
        output.message(problem->tooLarge ? "kesto-cli import: " + what + " " + TooLargeInput() + "; ничего не записано"
                                         : "kesto-cli import: не удалось прочитать " + what + ": " +
                                               SystemReason(problem->reason));
        return kError;
    }
    ImportSettings settings;
    settings.encoding = options.encoding;
    std::unique_ptr<Directory> against;
    if (options.againstDir) {
        // A copy of the options with another data folder lets Load serve here unchanged, messages
        // included.
        CliOptions load = options;
        load.dataDir = *options.againstDir;
        if (!(against = Load(load, output)))
            return kError;
        // A plain pointer: against keeps the ownership and has to stay alive until ImportDirectory
        // returns. Without --against it is not set here.
        settings.against = against.get();
        settings.againstName = *options.againstDir;
    }
    // Messages name a table by its file, or as the standard input.
    const auto named = [](const std::string& argument) {
        return argument == kStandardInput ? std::string("стандартный ввод") : argument;
    };
    // Kept as named strings, so that they outlive the call they are passed to.
    const std::string recordsName = named(options.recordsCsv), streetsName = named(options.streetsCsv);
    const ImportedFiles files = ImportDirectory({recordsCsv, recordsName}, {streetsCsv, streetsName}, settings);
    // Tested before WriteInto, so a table with an error leaves the existing pair as it was, even
    // with --force.
    if (!files.error.empty()) {
        output.message("kesto-cli import: " + files.error + "; ничего не записано");
        return kError;
    }
    // The notes describe an import that took place, so they are told only after a successful
    // write. They do not change the exit code.
    const int written = WriteInto(folder, lock, files.recordBytes, files.streetBytes, options, output);
    if (written == kDone)
        for (const std::string& note : files.notes)
            output.message("kesto-cli import: " + note);
    return written;
}
