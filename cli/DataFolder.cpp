/*
 * Reads whole files, and writes or repairs the pair of data files in a folder. Writing goes
 * through ReplaceFilePair and repair through RecoverInterruptedReplacement, both given the record
 * file first; their results are turned into the FileProblem and message that callers see.
 */
#include "cli/DataFolder.h"

#include "cli/DataFileNames.h"
#include "cli/PairReplacement.h"

#include "directory/DirectoryLoader.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace {

// Falls back to EIO because an error_code of zero would read as success. Call it before anything
// else can change errno.
std::error_code LastError()
{
    return std::error_code(errno != 0 ? errno : EIO, std::generic_category());
}

struct FileCloser {
    void operator()(std::FILE* file) const noexcept { std::fclose(file); }
};

}  // namespace

std::optional<FileProblem> ReadWholeFile(const fs::path& path, std::string& bytes)
{
    // Cleared so that an error left by an earlier call is not reported for this file.
    errno = 0;
#ifdef _WIN32
    std::unique_ptr<std::FILE, FileCloser> file(_wfopen(path.c_str(), L"rb"));
#else
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
#endif
    if (!file)
        return FileProblem{path, LastError()};
    bytes.clear();
    char block[1 << 16];
    for (;;) {
        const std::size_t got = std::fread(block, 1, sizeof block, file.get());
        bytes.append(block, got);
        // A short read means the end or an error, and ferror below tells which. A file of exactly
        // 65536 bytes takes a second read that returns 0. After an error bytes holds the part
        // already read.
        if (got < sizeof block)
            break;
    }
    if (std::ferror(file.get()))
        return FileProblem{path, LastError()};
    return std::nullopt;
}

// May return more than two paths, since every spelling of each name is listed.
std::vector<fs::path> DataFilesIn(const fs::path& folder)
{
    std::vector<fs::path> present;
    for (const char* name : {kRecordFileName, kStreetFileName})
        for (const fs::path& path : NamesDifferingInCase(folder, name))
            present.push_back(path);
    return present;
}

std::optional<FileProblem> WriteDataFiles(const fs::path& folder, std::string_view recordBytes,
                                          std::string_view streetBytes)
{
    // A file whose name differs only in case is the one replaced, not kept beside a new one.
    const auto target = [&](const char* name) {
        const std::vector<fs::path> present = NamesDifferingInCase(folder, name);
        // With no such file, or with several, the exact name is the target.
        return present.size() == 1 ? present.front() : folder / name;
    };
    const std::optional<ReplacementProblem> problem =
        ReplaceFilePair(folder, {target(kRecordFileName), recordBytes}, {target(kStreetFileName), streetBytes});
    if (!problem)
        return std::nullopt;
    return FileProblem{problem->path, problem->reason};
}

DataFolderRepair RepairDataFolder(const fs::path& folder)
{
    // A folder that is missing or cannot be examined gives an empty result, not a problem.
    std::error_code ignored;
    if (!fs::is_directory(folder, ignored))
        return {};
    const Recovery recovery = RecoverInterruptedReplacement(folder, {kRecordFileName, kStreetFileName});
    DataFolderRepair repair;
    if (recovery.problem)
        repair.problem = FileProblem{recovery.problem->path, recovery.problem->reason};
    // A finished replacement is reported ahead of removed temporary files, and either message can
    // stand beside a problem.
    if (recovery.finished)
        repair.done = "замена test.TTT и UUUU.str, прерванная в прошлый раз, завершена: оба файла новые";
    else if (recovery.removedTemporary > 0)
        repair.done = "запись test.TTT и UUUU.str, прерванная в прошлый раз до замены, отменена: оба файла прежние, "
                      "временных файлов удалено: " +
                      std::to_string(recovery.removedTemporary);
    return repair;
}
