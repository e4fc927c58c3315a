#pragma once

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

// A table for import, read whole into memory, but never more than
// kTableFileLimit: a device, an endless pipe or a huge file is refused after
// that many bytes, not read to the end.

struct TableInputProblem {
    std::error_code reason;  // the system's; none when the input is only too large
    bool tooLarge = false;
};

std::optional<TableInputProblem> ReadTableInput(std::FILE* input, std::string& bytes);
std::optional<TableInputProblem> ReadTableInputFile(const std::filesystem::path& path, std::string& bytes);

// "больше 64 МиБ: …", for a message after the input's name.
std::string TooLargeInput();
