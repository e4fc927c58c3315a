/*
 * Replaces a folder's two data files as a pair and settles what an interrupted replacement left
 * there. WriteDataFiles and RepairDataFolder both choose the paths with TargetsIn, pass the
 * caller's lock on to the replacement functions and report failures through ProblemOf.
 */
#include "cli/DataFolder.h"

#include "cli/DataFileNames.h"
#include "cli/PairReplacement.h"

#include "directory/Directory.h"
#include "directory/DirectoryLoader.h"
#include "directory/FileSource.h"
#include "directory/ReadError.h"
#include "directory/ReplacementMarker.h"

#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace {

// A file whose name differs only in case is the one replaced, not kept beside a new one.
DataFilePaths TargetsIn(const fs::path& folder)
{
    const auto target = [&](const char* name) {
        // Just a single match is reused: with none, or with several that differ in case, the
        // target is the standard name.
        const std::vector<fs::path> present = NamesDifferingInCase(folder, name);
        return present.size() == 1 ? present.front() : folder / name;
    };
    return {target(kRecordFileName), target(kStreetFileName)};
}

// Both files read to the end without damage, in the memory the format bounds.
bool PairReadsWhole(const DataFilePaths& pair)
{
    FileSource records(pair.records), streets(pair.streets);
    if (!records.isOpen() || !streets.isOpen())
        return false;
    const auto directory = std::make_unique<Directory>();
    // A ReadError means a damaged pair and gives false; other exceptions, such as bad_alloc, pass
    // to the caller.
    try {
        ArchiveReader recordArchive(records, kRecordFileName, kRecordBufferSize);
        ReadRecords(recordArchive, directory->records);
        ArchiveReader streetArchive(streets, kStreetFileName, kStreetBufferSize);
        ReadStreets(streetArchive, directory->streets);
    } catch (const ReadError&) {
        return false;
    }
    return true;
}

FileProblem ProblemOf(const ReplacementProblem& problem)
{
    FileProblem file{problem.path, problem.reason};
    file.busy = problem.busy;
    return file;
}

}  // namespace

std::vector<fs::path> DataFilesIn(const fs::path& folder)
{
    // May hold more than two paths when names differ only in case; those of the records file come
    // first.
    std::vector<fs::path> present;
    for (const char* name : {kRecordFileName, kStreetFileName})
        for (const fs::path& path : NamesDifferingInCase(folder, name))
            present.push_back(path);
    return present;
}

std::optional<FileProblem> WriteDataFiles(const fs::path& folder, std::string_view recordBytes,
                                          std::string_view streetBytes, FolderLock& lock)
{
    const DataFilePaths targets = TargetsIn(folder);
    const std::optional<ReplacementProblem> problem =
        ReplaceFilePair(folder, {targets.records, recordBytes}, {targets.streets, streetBytes}, lock);
    if (!problem)
        return std::nullopt;
    return ProblemOf(*problem);
}

DataFolderRepair RepairDataFolder(const fs::path& folder, FolderLock& lock)
{
    // With an error code is_directory does not throw; a folder that is missing or cannot be
    // examined gives an empty repair, and the lock is left alone.
    std::error_code ignored;
    if (!fs::is_directory(folder, ignored))
        return {};
    const Recovery recovery = RecoverInterruptedReplacement(TargetsIn(folder), PairReadsWhole, lock);
    DataFolderRepair repair;
    if (recovery.problem)
        repair.problem = ProblemOf(*recovery.problem);
    // Comes after the check for a problem, so a refusal takes its place when both are set. It
    // names the marker file and has an empty error code, as the reason is in the refused text.
    if (!recovery.refused.empty()) {
        repair.problem = FileProblem{folder / kReplacementMarker, {}};
        repair.problem->refused = recovery.refused;
    }
    // A finished replacement is reported ahead of removed temporary files; with neither, done
    // stays empty. It is set independently of problem, so a caller has to look at both.
    if (recovery.finished)
        repair.done = "замена test.TTT и UUUU.str, прерванная в прошлый раз, завершена: оба файла новые";
    else if (recovery.removedTemporary > 0)
        repair.done = "запись test.TTT и UUUU.str, прерванная в прошлый раз до замены, отменена: оба файла прежние, "
                      "временных файлов удалено: " +
                      std::to_string(recovery.removedTemporary);
    return repair;
}
