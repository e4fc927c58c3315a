#pragma once

#include "directory/DirectoryLoader.h"

#include <filesystem>
#include <string>

// Where --out may write: a regular file (replaced whole), a new path, or a
// link to either (the file it names is replaced). A device, a pipe, a socket
// or a folder is left as it is, and so are the directory's own data files.

// UTF-8, empty when the path may be written; what the user is told otherwise.
std::string OutputTargetProblem(const std::filesystem::path& path, const DataFilePaths& ownFiles);

// "--out -": the standard output.
inline constexpr std::string_view kStandardOutput = "-";
