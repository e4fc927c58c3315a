#pragma once

#include "cli/CliOptions.h"

#include <filesystem>
#include <string>
#include <string_view>

// Where the tool's texts meet the outside: the directory's texts are
// Windows-1251, the tool's own messages UTF-8, and the terminal whichever
// encoding the user chose.

// A directory text for output.
std::string EncodeText(std::string_view cp1251, TextEncoding encoding);

// One of the tool's messages for output. A message that Windows-1251 cannot
// hold in full stays UTF-8 rather than lose characters.
std::string EncodeMessage(std::string_view utf8, TextEncoding encoding);

// A folder named on the command line (UTF-8). pathsInCp1251: the file
// system names are the terminal's Windows-1251 bytes.
std::filesystem::path PathFromArgument(std::string_view utf8, bool pathsInCp1251);

// The other way: a path, made absolute, for a message in UTF-8.
std::string PathForMessage(const std::filesystem::path& path, bool pathsInCp1251);

// Why a file cannot be opened for reading, in the system's words.
std::string WhyNotReadable(const std::filesystem::path& path);

// ASCII letters made small, every other byte kept: option values are case-blind.
std::string AsciiLowered(std::string_view text);
