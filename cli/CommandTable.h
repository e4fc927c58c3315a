#pragma once

#include "cli/CliOptions.h"

#include <span>
#include <string>
#include <string_view>

struct CliOutput;

// The commands that take an option, one bit a command; kToolItself for the
// options that also stand without a command (--help, --version).
using CommandMask = unsigned;
inline constexpr CommandMask kToolItself = 1u << 31;

// An option's value, as --help writes it and as the manual page does.
struct ValueName {
    std::string_view help;    // "КАТАЛОГ"
    std::string_view manual;  // "dir"
};

// Takes the option's value into the options; returns an error text, empty
// when the value was taken.
using ApplyOption = std::string (*)(CliOptions& options, const std::string& value);

struct OptionRow {
    std::string_view name;              // "--limit"
    std::string_view shortName;         // "-m", or empty
    const ValueName* value = nullptr;   // null for an option that takes none
    CommandMask commands = 0;
    ApplyOption apply = nullptr;
    std::string_view help;              // its --help line, UTF-8; "\n" starts a further line
    std::string_view whenMissing = {};  // for an option its commands need: the error when it is not given
};

// Returns the exit code: 0 done (hits found), 1 no hits, 2 an error.
using RunCommand = int (*)(const CliOptions& options, const CliOutput& output);

struct CommandRow {
    std::string_view name;
    CliCommand command;
    CommandMask mask;
    std::string_view usage;    // after "kesto-cli ": the first line of its --help
    std::string_view summary;  // its line in kesto-cli --help
    RunCommand run;
    std::string_view about;    // its --help above the options
    std::string_view notes;    // and below them
    bool takesWords = false;   // the arguments that are not options are its query
    std::string_view whenNoWords = {};  // the error when it takes words and none is given
};

// Every command's options, each command's in the order its --help lists them.
std::span<const OptionRow> OptionRows();
// --help, --version and --, which every command takes and the parser reads on its own.
std::span<const OptionRow> GeneralOptionRows();
std::span<const CommandRow> CommandRows();
// Null for CliCommand::none.
const CommandRow* FindCommand(CliCommand command);
