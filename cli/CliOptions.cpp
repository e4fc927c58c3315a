#include "cli/CliOptions.h"

#include "cli/CliText.h"
#include "cli/NearestName.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace {

enum CommandMask : unsigned {
    kSearch = 1u << 0,
    kDump = 1u << 1,
    kCheck = 1u << 2,
    kSample = 1u << 3,
    kImport = 1u << 4,
};
constexpr unsigned kReading = kSearch | kDump | kCheck;
constexpr unsigned kWriting = kSample | kImport;

// Returns an error text, empty when the value was taken.
using ApplyOption = std::string (*)(CliOptions& options, const std::string& value);

struct OptionSpec {
    std::string_view name;
    std::string_view shortName;  // "-c" and the like, or empty
    bool takesValue;
    unsigned commands;
    ApplyOption apply;
};

std::string SetFormat(CliOptions& options, const std::string& value)
{
    const std::string format = AsciiLowered(value);
    if (format == "tsv")
        options.format = OutputFormat::tsv;
    else if (format == "csv")
        options.format = OutputFormat::csv;
    else if (format == "json")
        options.format = OutputFormat::json;
    else
        return "неизвестный формат «" + value + "»: нужен tsv, csv или json";
    return {};
}

std::string SetEncoding(CliOptions& options, const std::string& value)
{
    const std::string encoding = AsciiLowered(value);
    if (encoding == "utf-8" || encoding == "utf8")
        options.encoding = TextEncoding::utf8;
    else if (encoding == "cp1251" || encoding == "windows-1251")
        options.encoding = TextEncoding::cp1251;
    else
        return "неизвестная кодировка «" + value + "»: нужна utf-8 или cp1251";
    return {};
}

bool ParseUnsigned(const std::string& value, std::uint64_t& number)
{
    const char* end = value.data() + value.size();
    const auto [stop, status] = std::from_chars(value.data(), end, number);
    return !value.empty() && status == std::errc() && stop == end;
}

std::string SetSeed(CliOptions& options, const std::string& value)
{
    if (!ParseUnsigned(value, options.seed))
        return "--seed ждёт целое число от 0 до 18446744073709551615, а не «" + value + "»";
    return {};
}

std::string SetLimit(CliOptions& options, const std::string& value)
{
    std::uint64_t limit = 0;
    if (!ParseUnsigned(value, limit))
        return "--limit ждёт целое число от 0 до 18446744073709551615, а не «" + value + "»";
    options.limit = limit;
    return {};
}

// A member that an option sets, as the table's ApplyOption.
template <auto Member>
std::string SetText(CliOptions& options, const std::string& value)
{
    options.*Member = value;
    return {};
}

template <bool CliOptions::*Member>
std::string SetFlag(CliOptions& options, const std::string&)
{
    options.*Member = true;
    return {};
}

const OptionSpec kOptions[] = {
    {"--data", "", true, kReading, SetText<&CliOptions::dataDir>},
    {"--format", "", true, kSearch | kDump, SetFormat},
    {"--encoding", "", true, kReading, SetEncoding},
    {"--exact", "", false, kSearch, SetFlag<&CliOptions::exact>},
    {"--ignore-case", "-i", false, kSearch, SetFlag<&CliOptions::ignoreCase>},
    {"--yo", "", false, kSearch, SetFlag<&CliOptions::yoAsYe>},
    {"--phone", "", true, kSearch, SetText<&CliOptions::phone>},
    {"--name", "", true, kSearch, SetText<&CliOptions::name>},
    {"--street", "", true, kSearch, SetText<&CliOptions::street>},
    {"--house", "", true, kSearch, SetText<&CliOptions::house>},
    {"--building", "", true, kSearch, SetText<&CliOptions::building>},
    {"--apartment", "", true, kSearch, SetText<&CliOptions::apartment>},
    {"--count", "-c", false, kSearch, SetFlag<&CliOptions::countOnly>},
    {"--limit", "-m", true, kSearch, SetLimit},
    {"--streets", "", false, kDump, SetFlag<&CliOptions::streetList>},
    {"--out", "", true, kWriting, SetText<&CliOptions::outDir>},
    {"--force", "", false, kWriting, SetFlag<&CliOptions::force>},
    {"--seed", "", true, kSample, SetSeed},
    {"--records", "", true, kImport, SetText<&CliOptions::recordsCsv>},
    {"--streets", "", true, kImport, SetText<&CliOptions::streetsCsv>},
};

struct CommandEntry {
    std::string_view name;
    CliCommand command;
    unsigned mask;
};

constexpr CommandEntry kCommands[] = {
    {"search", CliCommand::search, kSearch}, {"dump", CliCommand::dump, kDump},
    {"check", CliCommand::check, kCheck},    {"sample", CliCommand::sample, kSample},
    {"import", CliCommand::import, kImport},
};

const OptionSpec* FindOption(std::string_view name, unsigned commandMask)
{
    for (const OptionSpec& option : kOptions)
        if ((option.name == name || (!option.shortName.empty() && option.shortName == name)) &&
            (option.commands & commandMask))
            return &option;
    return nullptr;
}

std::string Problem(std::string_view command, const std::string& what)
{
    return "kesto-cli " + std::string(command) + ": " + what + " (kesto-cli " + std::string(command) + " --help)";
}

// "неизвестный параметр «--nmae»; может быть, --name?", or that the option
// belongs to another command.
std::string UnknownOption(std::string_view name, const CommandEntry& command)
{
    std::string what = "неизвестный параметр «" + std::string(name) + "»";
    if (const std::string_view meant = NearestName(name, OptionNames(command.command)); !meant.empty())
        return what + "; может быть, " + std::string(meant) + "?";
    for (const CommandEntry& other : kCommands)
        if (FindOption(name, other.mask) != nullptr)
            return what + ": он для kesto-cli " + std::string(other.name);
    return what;
}

std::string UnknownCommand(const std::string& name)
{
    std::vector<std::string_view> known;
    for (const CommandEntry& command : kCommands)
        known.push_back(command.name);
    if (name.starts_with("-"))
        known = OptionNames(CliCommand::none);
    std::string what = "kesto-cli: неизвестн" + std::string(name.starts_with("-") ? "ый параметр «" : "ая команда «") +
                       name + "»";
    if (const std::string_view meant = NearestName(name, known); !meant.empty())
        what += "; может быть, " + std::string(meant) + "?";
    return what + " (kesto-cli --help)";
}

bool IsHelp(std::string_view arg) { return arg == "--help" || arg == "-h"; }
bool IsVersion(std::string_view arg) { return arg == "--version" || arg == "-V"; }

std::string MissingValues(const CliOptions& options)
{
    if (options.command == CliCommand::sample && options.outDir.empty())
        return "не указан каталог: --out КАТАЛОГ";
    if (options.command == CliCommand::import) {
        if (options.recordsCsv.empty())
            return "не указан файл записей: --records ФАЙЛ.csv";
        if (options.streetsCsv.empty())
            return "не указан файл улиц: --streets ФАЙЛ.csv";
        if (options.outDir.empty())
            return "не указан каталог: --out КАТАЛОГ";
    }
    return {};
}

}  // namespace


std::vector<std::string_view> OptionNames(CliCommand command)
{
    std::vector<std::string_view> names = {"--help", "-h", "--version", "-V"};
    for (const CommandEntry& entry : kCommands)
        if (entry.command == command)
            for (const OptionSpec& option : kOptions)
                if (option.commands & entry.mask) {
                    names.push_back(option.name);
                    if (!option.shortName.empty())
                        names.push_back(option.shortName);
                }
    return names;
}

std::string_view CommandName(CliCommand command)
{
    for (const CommandEntry& candidate : kCommands)
        if (candidate.command == command)
            return candidate.name;
    return {};
}

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args)
{
    ParsedCommandLine parsed;
    CliOptions& options = parsed.options;
    if (args.empty()) {
        parsed.error = "kesto-cli: не указана команда: search, dump, check, sample или import (kesto-cli --help)";
        return parsed;
    }
    if (IsHelp(args[0]) || IsVersion(args[0])) {
        options.help = IsHelp(args[0]);
        options.version = !options.help;
        return parsed;
    }
    const CommandEntry* command = nullptr;
    for (const CommandEntry& candidate : kCommands)
        if (candidate.name == args[0])
            command = &candidate;
    if (command == nullptr) {
        parsed.error = UnknownCommand(args[0]);
        return parsed;
    }
    options.command = command->command;

    bool optionsEnded = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded && (IsHelp(arg) || IsVersion(arg))) {
            (IsHelp(arg) ? options.help : options.version) = true;
            continue;
        }
        if (optionsEnded || !arg.starts_with("-") || arg == "-") {
            parsed.error = Problem(command->name, "лишний аргумент «" + arg + "»");
            return parsed;
        }
        // "--name=value" and "--name value" are the same, and so are "-m5" and "-m 5".
        const bool shortForm = !arg.starts_with("--");
        const std::size_t nameEnd = shortForm ? std::min<std::size_t>(2, arg.size()) : arg.find('=');
        const std::string_view name = std::string_view(arg).substr(0, nameEnd);
        const OptionSpec* option = FindOption(name, command->mask);
        if (option == nullptr) {
            parsed.error = Problem(command->name, UnknownOption(shortForm ? std::string_view(arg) : name, *command));
            return parsed;
        }
        std::string value;
        const bool attached = nameEnd < arg.size();
        if (attached) {
            if (!option->takesValue) {
                parsed.error = Problem(command->name, shortForm ? UnknownOption(arg, *command)
                                                                : std::string(name) + " не принимает значения");
                return parsed;
            }
            value = arg.substr(shortForm ? nameEnd : nameEnd + 1);
        } else if (option->takesValue) {
            if (i + 1 == args.size()) {
                parsed.error = Problem(command->name, "у " + std::string(name) + " нет значения");
                return parsed;
            }
            value = args[++i];
        }
        if (std::string problem = option->apply(options, value); !problem.empty()) {
            parsed.error = Problem(command->name, problem);
            return parsed;
        }
    }
    if (!options.help && !options.version)
        if (const std::string missing = MissingValues(options); !missing.empty())
            parsed.error = Problem(command->name, missing);
    return parsed;
}
