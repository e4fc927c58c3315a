#include "cli/CliOptions.h"

#include <charconv>
#include <string_view>

namespace {

enum CommandMask : unsigned {
    kSearch = 1u << 0,
    kDump = 1u << 1,
    kCheck = 1u << 2,
    kSample = 1u << 3,
};

// Returns an error text, empty when the value was taken.
using ApplyOption = std::string (*)(CliOptions& options, const std::string& value);

struct OptionSpec {
    std::string_view name;
    bool takesValue;
    unsigned commands;
    ApplyOption apply;
};

std::string SetFormat(CliOptions& options, const std::string& value)
{
    if (value == "tsv")
        options.format = OutputFormat::tsv;
    else if (value == "csv")
        options.format = OutputFormat::csv;
    else if (value == "json")
        options.format = OutputFormat::json;
    else
        return "неизвестный формат «" + value + "»: нужен tsv, csv или json";
    return {};
}

std::string SetEncoding(CliOptions& options, const std::string& value)
{
    if (value == "utf-8" || value == "utf8")
        options.encoding = TextEncoding::utf8;
    else if (value == "cp1251" || value == "windows-1251")
        options.encoding = TextEncoding::cp1251;
    else
        return "неизвестная кодировка «" + value + "»: нужна utf-8 или cp1251";
    return {};
}

std::string SetSeed(CliOptions& options, const std::string& value)
{
    const char* end = value.data() + value.size();
    const auto [stop, status] = std::from_chars(value.data(), end, options.seed);
    if (value.empty() || status != std::errc() || stop != end)
        return "--seed ждёт целое число от 0 до 18446744073709551615, а не «" + value + "»";
    return {};
}

constexpr unsigned kReading = kSearch | kDump | kCheck;

const OptionSpec kOptions[] = {
    {"--data", true, kReading, [](CliOptions& o, const std::string& v) { o.dataDir = v; return std::string(); }},
    {"--format", true, kSearch | kDump, SetFormat},
    {"--encoding", true, kReading, SetEncoding},
    {"--exact", false, kSearch, [](CliOptions& o, const std::string&) { o.exact = true; return std::string(); }},
    {"--ignore-case", false, kSearch,
     [](CliOptions& o, const std::string&) { o.ignoreCase = true; return std::string(); }},
    {"--yo", false, kSearch, [](CliOptions& o, const std::string&) { o.yoAsYe = true; return std::string(); }},
    {"--phone", true, kSearch, [](CliOptions& o, const std::string& v) { o.phone = v; return std::string(); }},
    {"--name", true, kSearch, [](CliOptions& o, const std::string& v) { o.name = v; return std::string(); }},
    {"--street", true, kSearch, [](CliOptions& o, const std::string& v) { o.street = v; return std::string(); }},
    {"--house", true, kSearch, [](CliOptions& o, const std::string& v) { o.house = v; return std::string(); }},
    {"--building", true, kSearch,
     [](CliOptions& o, const std::string& v) { o.building = v; return std::string(); }},
    {"--apartment", true, kSearch,
     [](CliOptions& o, const std::string& v) { o.apartment = v; return std::string(); }},
    {"--out", true, kSample, [](CliOptions& o, const std::string& v) { o.outDir = v; return std::string(); }},
    {"--seed", true, kSample, SetSeed},
};

struct CommandName {
    std::string_view name;
    CliCommand command;
    unsigned mask;
};

constexpr CommandName kCommands[] = {
    {"search", CliCommand::search, kSearch},
    {"dump", CliCommand::dump, kDump},
    {"check", CliCommand::check, kCheck},
    {"sample", CliCommand::sample, kSample},
};

const OptionSpec* FindOption(std::string_view name, unsigned commandMask)
{
    for (const OptionSpec& option : kOptions)
        if (option.name == name && (option.commands & commandMask))
            return &option;
    return nullptr;
}

std::string Problem(std::string_view command, const std::string& what)
{
    return "kesto-cli " + std::string(command) + ": " + what + " (kesto-cli " + std::string(command) + " --help)";
}

}  // namespace

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args)
{
    ParsedCommandLine parsed;
    CliOptions& options = parsed.options;
    if (args.empty()) {
        parsed.error = "kesto-cli: не указана команда: search, dump, check или sample (kesto-cli --help)";
        return parsed;
    }
    if (args[0] == "--help" || args[0] == "-h") {
        options.help = true;
        return parsed;
    }
    const CommandName* command = nullptr;
    for (const CommandName& candidate : kCommands)
        if (candidate.name == args[0])
            command = &candidate;
    if (command == nullptr) {
        parsed.error = "kesto-cli: неизвестная команда «" + args[0] + "» (kesto-cli --help)";
        return parsed;
    }
    options.command = command->command;

    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            options.help = true;
            continue;
        }
        // "--name=value" and "--name value" are the same.
        const std::size_t equals = arg.find('=');
        const std::string_view name = std::string_view(arg).substr(0, equals);
        const OptionSpec* option = arg.starts_with("--") ? FindOption(name, command->mask) : nullptr;
        if (option == nullptr) {
            const std::string what = arg.starts_with("-") ? "неизвестный параметр «" + std::string(name) + "»"
                                                          : "лишний аргумент «" + arg + "»";
            parsed.error = Problem(command->name, what);
            return parsed;
        }
        std::string value;
        if (equals != std::string::npos) {
            if (!option->takesValue) {
                parsed.error = Problem(command->name, std::string(name) + " не принимает значения");
                return parsed;
            }
            value = arg.substr(equals + 1);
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
    if (!options.help && options.command == CliCommand::sample && options.outDir.empty())
        parsed.error = Problem(command->name, "не указан каталог: --out КАТАЛОГ");
    return parsed;
}
