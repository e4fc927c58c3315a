#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

// Replaces a folder's test.TTT and UUUU.str together, so that a kill at any
// moment leaves the old pair or the new one once the next run has looked:
// 1. each new file is written beside its target under a temporary name and
//    flushed to the disk, with the old file's mode and group;
// 2. a marker naming both temporary files and their targets is put in the
//    folder (written, flushed, renamed into place);
// 3. the two are renamed over their targets, test.TTT first, and the folder
//    is flushed; then the marker is removed.
// A marker found later means both new files were whole: the replacement is
// finished. Temporary files without a marker are the remains of a write that
// never got so far: they are removed and the old pair stays.
// A target that is a symbolic link has the file it names replaced.

struct ReplacementProblem {
    std::filesystem::path path;
    std::error_code reason;
};

struct ReplacementFile {
    std::filesystem::path target;
    std::string_view bytes;
};

// Creates the folder when it is missing, and removes what it created when
// the replacement fails.
std::optional<ReplacementProblem> ReplaceFilePair(const std::filesystem::path& folder,
                                                  const ReplacementFile& first, const ReplacementFile& second);

// One file written whole under a temporary name, flushed and renamed over
// the target, which keeps its mode and group: a reader sees the old file or
// the new one.
std::optional<ReplacementProblem> ReplaceWholeFile(const std::filesystem::path& target, std::string_view bytes);

// What the next run found of an interrupted replacement in the folder.
struct Recovery {
    bool finished = false;            // a marker was found and its renames done
    std::size_t removedTemporary = 0;  // remains of writes that never reached the marker
    std::optional<ReplacementProblem> problem;
};

// targets: the file names the replacement writes in the folder.
Recovery RecoverInterruptedReplacement(const std::filesystem::path& folder,
                                       const std::vector<std::string>& targetNames);

// The marker's name in the folder.
inline constexpr const char* kReplacementMarker = ".kesto-replacing";
