#pragma once

#include "directory/SearchCriteria.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class CliCommand { none, search, find, dump, check, sample, import };
enum class OutputFormat { tsv, csv, json, vcard, xlsx };
// A column of a record's row: the index, a field, the street's name or the address.
enum class OutputColumn { index, streetIndex, street, house, houseSuffix, building, apartment, phone, name, address };
// The order of --sort: as the window's list sorts its columns.
enum class SortOrder { file, name, phone, address };
enum class TextEncoding { utf8, cp1251 };

// One command line, taken apart. Texts are UTF-8.
struct CliOptions {
    CliCommand command = CliCommand::none;
    bool help = false;
    bool version = false;

    std::string dataDir = ".";
    // Where dataDir came from: the current folder by default, --data or KESTO_DATA.
    enum class DataSource { current, option, environment } dataSource = DataSource::current;
    OutputFormat format = OutputFormat::tsv;
    std::vector<OutputColumn> fields;  // --fields: the columns chosen, in order; empty: the command's own
    bool noHeader = false;             // csv without its header line
    SortOrder sort = SortOrder::file;
    std::optional<TextEncoding> encoding;  // of the output, the terminal's when not given; import: of the tables

    // search: a criterion not given stays the wildcard.
    bool exact = false;
    bool ignoreCase = false;
    bool yoAsYe = false;
    std::array<std::optional<std::string>, kCriterionCount> criteria;  // as kCriteria lists them
    bool countOnly = false;
    std::optional<std::uint64_t> limit;
    bool forgiving = false;  // search ranked by the forgiving rules

    // find: the words after the command, one query
    std::vector<std::string> queryWords;

    // dump
    bool streetList = false;
    std::optional<std::string> outFile;  // instead of the standard output
    bool byteOrderMark = false;          // csv: even on the standard output

    // sample and import
    std::string outDir;
    bool force = false;
    std::uint64_t seed = 1;
    std::string recordsCsv, streetsCsv;
    std::optional<std::string> againstDir;  // import: the directory the tables were dumped from
};

struct ParsedCommandLine {
    CliOptions options;
    std::string error;  // one line, UTF-8; empty when the line is sound
};

// args: the arguments after the program's name, in UTF-8.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args);

// "search" and the like; empty for CliCommand::none.
std::string_view CommandName(CliCommand command);

// Every option a command takes, long names and their short forms, --help and
// --version included: the names a misspelt option is matched against.
std::vector<std::string_view> OptionNames(CliCommand command);
