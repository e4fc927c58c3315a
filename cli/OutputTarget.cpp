/*
 * Sorts an output path by what lies at its resolved target: a missing one passes at once, folders
 * and other non-regular files are refused, and only a regular file is compared with the
 * directory's own data files.
 */
#include "cli/OutputTarget.h"

#include "directory/ReplacementMarker.h"

#include <system_error>

namespace fs = std::filesystem;

std::string OutputTargetProblem(const fs::path& path, const DataFilePaths& ownFiles)
{
    std::error_code error;
    const fs::path target = ResolvedLink(path);
    const fs::file_status status = fs::status(target, error);
    if (!fs::exists(status))
        return {};
    if (fs::is_directory(status))
        return "это папка; --out называет файл";
    if (!fs::is_regular_file(status))
        return "это не обычный файл (устройство, канал или сокет): туда ничего не пишется; "
               "на стандартный вывод: --out -";
    // Compared by file identity, not spelling, so a hard link or a relative path to a data file is
    // refused too; a data file that does not exist gives false and matches nothing.
    for (const fs::path& own : {ownFiles.records, ownFiles.streets})
        if (fs::equivalent(target, own, error))
            return "это файл самого справочника: его меняют только kesto-cli import и sample";
    return {};
}
