#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

enum class CliCommand { none, search, dump, check, sample };
enum class OutputFormat { tsv, csv, json };
enum class TextEncoding { utf8, cp1251 };

// One command line, taken apart. Texts are still in the arguments' encoding.
struct CliOptions {
    CliCommand command = CliCommand::none;
    bool help = false;

    std::string dataDir = ".";
    OutputFormat format = OutputFormat::tsv;
    TextEncoding encoding = TextEncoding::utf8;

    // search: a criterion not given stays the wildcard.
    bool exact = false;
    bool ignoreCase = false;
    bool yoAsYe = false;
    std::optional<std::string> phone, name, street, house, building, apartment;

    // sample
    std::string outDir;
    std::uint64_t seed = 1;
};

struct ParsedCommandLine {
    CliOptions options;
    std::string error;  // one line, UTF-8; empty when the line is sound
};

// args: the arguments after the program's name.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args);
