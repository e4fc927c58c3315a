#pragma once

#include "cli/FolderLock.h"

#include "directory/DirectoryLoader.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

// Replaces a folder's test.TTT and UUUU.str together, so that a reader sees
// the old pair or the new one at every moment, and a kill at any moment
// leaves a folder the next writer makes whole:
// 1. each new file is written beside its target under a temporary name made
//    of the writer's suffix and flushed to the disk, with the old file's mode
//    and group;
// 2. a marker naming the targets and the suffix (ReplacementMarker.h) is put
//    in the folder (written, flushed, renamed into place);
// 3. the two are renamed over their targets, test.TTT first, and the folder
//    is flushed; then the marker is removed.
// A marker found later means both new files were whole: the replacement is
// finished. Temporary files without a marker are the remains of a write that
// never got so far: they are removed and the old pair stays.
// Writers take turns through the folder's lock (FolderLock.h).
// A target that is a symbolic link has the file it names replaced.

struct ReplacementProblem {
    ReplacementProblem(std::filesystem::path where, std::error_code why, bool held = false)
        : path(std::move(where)), reason(why), busy(held)
    {
    }

    std::filesystem::path path;
    std::error_code reason;
    bool busy = false;  // another writer held the folder's lock all the while
};

struct ReplacementFile {
    std::filesystem::path target;
    std::string_view bytes;
};

// Creates the folder when it is missing, and removes what it created when
// the replacement fails. Takes the folder's lock unless `lock` holds it.
std::optional<ReplacementProblem> ReplaceFilePair(const std::filesystem::path& folder, const ReplacementFile& first,
                                                  const ReplacementFile& second, FolderLock& lock);

// One file written whole under a temporary name beside it, flushed and
// renamed over the target, which keeps its mode and group: a reader sees
// the old file or the new one.
std::optional<ReplacementProblem> ReplaceWholeFile(const std::filesystem::path& target, std::string_view bytes);

// A name for a work file beside target (through a link, beside the file it
// names), free now, of this writer's own.
std::filesystem::path WorkFileBeside(const std::filesystem::path& target);

// What the next writer found of an interrupted replacement in the folder.
struct Recovery {
    bool finished = false;             // a marker was found and its renames done
    std::size_t removedTemporary = 0;  // remains of writes that never reached the marker
    std::optional<ReplacementProblem> problem;
    std::string refused;  // UTF-8: why the marker's replacement was left as it is
};

// targets: the pair's names in the folder. newPairWhole tells whether the
// marker's new pair may be put in place. Takes the folder's lock unless `lock`
// holds it, and only when there is something to do.
Recovery RecoverInterruptedReplacement(const DataFilePaths& targets,
                                       const std::function<bool(const DataFilePaths&)>& newPairWhole,
                                       FolderLock& lock);
