#pragma once

#include "cli/FolderLock.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

// Writing a directory's two data files into a folder, for sample and import.

// Which of test.TTT and UUUU.str the folder already holds, by their names in any letter case.
std::vector<std::filesystem::path> DataFilesIn(const std::filesystem::path& folder);

// What went wrong with which file.
struct FileProblem {
    FileProblem(std::filesystem::path where, std::error_code why) : path(std::move(where)), reason(why) {}

    std::filesystem::path path;
    std::error_code reason;
    bool busy = false;     // another writer held the folder all the while
    std::string refused;   // UTF-8: an interrupted replacement left as it is, and why
};

// Creates the folder if needed and writes test.TTT and UUUU.str into it,
// both or neither, as ReplaceFilePair does; a failure leaves no folder it made.
// Holds the folder's lock in `lock` from then on, unless it held it already.
std::optional<FileProblem> WriteDataFiles(const std::filesystem::path& folder, std::string_view recordBytes,
                                          std::string_view streetBytes, FolderLock& lock);

// What is left of an earlier write into the folder that was interrupted:
// finished or undone. A line for the user when there was something, else empty.
struct DataFolderRepair {
    std::string done;  // UTF-8
    std::optional<FileProblem> problem;
};
// Takes the folder's lock into `lock` when there is something to do.
DataFolderRepair RepairDataFolder(const std::filesystem::path& folder, FolderLock& lock);
