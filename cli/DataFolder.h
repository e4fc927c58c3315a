#pragma once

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
    std::filesystem::path path;
    std::error_code reason;
};

// The whole of a file, read once.
std::optional<FileProblem> ReadWholeFile(const std::filesystem::path& path, std::string& bytes);

// Creates the folder if needed and writes test.TTT and UUUU.str into it.
// Each is written whole under a temporary name in the folder and renamed into
// place only when both are, so that an interrupted write never leaves a half
// file under a real name; a failure removes the temporary files.
std::optional<FileProblem> WriteDataFiles(const std::filesystem::path& folder, std::string_view recordBytes,
                                          std::string_view streetBytes);
