#pragma once

#include "directory/DirectoryLoader.h"

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// How a folder's pair stands, looked at without writing anything: whole, or
// part-way through a replacement whose marker is in the folder. The reader
// and the repair read it here, so that both take the same pair for the new one.

enum class MarkerFound { none, ours, foreign };

struct PairState {
    MarkerFound marker = MarkerFound::none;
    std::string markerText;   // as read: two looks that differ in it saw another replacement
    std::string whyForeign;   // UTF-8, for a foreign marker

    DataFilePaths newest;                // the pair to read: the new one while a replacement is in flight
    std::optional<DataFilePaths> older;  // the old pair, while no new file has taken its name yet
    bool finishable = true;              // false: a new file is gone before its turn came
    // What finishing the replacement still has to rename, in order: new file, target.
    std::vector<std::pair<std::filesystem::path, std::filesystem::path>> renames;
};

// files: the pair's names in one folder (test.TTT and UUUU.str, in any case).
PairState LookAtPair(const DataFilePaths& files);
