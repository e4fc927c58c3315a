#pragma once

#include "directory/DirectoryLoader.h"

#include <filesystem>
#include <string>
#include <vector>

// A data file's name in any letter case, as Windows finds it: files copied
// from there keep names such as test.ttt or TEST.TTT.

// The entries of the folder whose names equal name but for the case of
// ASCII letters, the exact name first when it is there.
std::vector<std::filesystem::path> NamesDifferingInCase(const std::filesystem::path& folder, const char* name);

struct FoundDataFiles {
    DataFilePaths paths;  // a file not found at all keeps its own name
    std::string problem;  // UTF-8: two names of one file that differ only in case; empty when none
};

// Each of test.TTT and UUUU.str: the exact name when it is there, else the
// one entry that differs from it only in case; more than one is a problem.
// pathsInCp1251: the file system names are Windows-1251 bytes (for the message).
FoundDataFiles FindDataFiles(const std::filesystem::path& folder, bool pathsInCp1251);
