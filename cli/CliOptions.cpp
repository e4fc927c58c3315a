#include "cli/CliOptions.h"

#include "cli/CommandTable.h"
#include "cli/NearestName.h"

#include <algorithm>
#include <string_view>

namespace {

const OptionRow* FindOption(std::string_view name, CommandMask commands)
{
    for (const OptionRow& option : OptionRows())
        if ((option.name == name || (!option.shortName.empty() && option.shortName == name)) &&
            (option.commands & commands))
            return &option;
    return nullptr;
}

std::string Problem(std::string_view command, const std::string& what)
{
    return "kesto-cli " + std::string(command) + ": " + what + " (kesto-cli " + std::string(command) + " --help)";
}

// "неизвестный параметр «--nmae»; может быть, --name?", or that the option
// belongs to another command.
std::string UnknownOption(std::string_view name, const CommandRow& command)
{
    std::string what = "неизвестный параметр «" + std::string(name) + "»";
    if (const std::string_view meant = NearestName(name, OptionNames(command.command)); !meant.empty())
        return what + "; может быть, " + std::string(meant) + "?";
    for (const CommandRow& other : CommandRows())
        if (FindOption(name, other.mask) != nullptr)
            return what + ": он для kesto-cli " + std::string(other.name);
    return what;
}

std::string UnknownCommand(const std::string& name)
{
    std::vector<std::string_view> known;
    for (const CommandRow& command : CommandRows())
        known.push_back(command.name);
    if (name.starts_with("-"))
        known = OptionNames(CliCommand::none);
    std::string what = "kesto-cli: неизвестн" + std::string(name.starts_with("-") ? "ый параметр «" : "ая команда «") +
                       name + "»";
    if (const std::string_view meant = NearestName(name, known); !meant.empty())
        what += "; может быть, " + std::string(meant) + "?";
    return what + " (kesto-cli --help)";
}

// "search, dump, check, sample или import"
std::string CommandList()
{
    std::string list;
    const auto commands = CommandRows();
    for (std::size_t i = 0; i < commands.size(); ++i)
        list += (i == 0 ? "" : i + 1 == commands.size() ? " или " : ", ") + std::string(commands[i].name);
    return list;
}

bool IsHelp(std::string_view arg) { return arg == "--help" || arg == "-h"; }
bool IsVersion(std::string_view arg) { return arg == "--version" || arg == "-V"; }

// The options a command needs, each given with a value that is not empty.
class RequiredOptions {
public:
    void take(const OptionRow& option, const std::string& value)
    {
        filled_[static_cast<std::size_t>(&option - OptionRows().data())] = !value.empty();
    }
    // The first one missing, as the table orders them; empty when none is.
    std::string_view missing(const CommandRow& command) const
    {
        const auto options = OptionRows();
        for (std::size_t i = 0; i < options.size(); ++i)
            if ((options[i].commands & command.mask) && !options[i].whenMissing.empty() && !filled_[i])
                return options[i].whenMissing;
        return {};
    }

private:
    std::vector<bool> filled_ = std::vector<bool>(OptionRows().size());
};

}  // namespace


std::vector<std::string_view> OptionNames(CliCommand command)
{
    std::vector<std::string_view> names;
    for (const OptionRow& option : GeneralOptionRows())
        if (option.commands & kToolItself) {
            names.push_back(option.name);
            names.push_back(option.shortName);
        }
    if (const CommandRow* entry = FindCommand(command))
        for (const OptionRow& option : OptionRows())
            if (option.commands & entry->mask) {
                names.push_back(option.name);
                if (!option.shortName.empty())
                    names.push_back(option.shortName);
            }
    return names;
}

std::string_view CommandName(CliCommand command)
{
    const CommandRow* row = FindCommand(command);
    return row ? row->name : std::string_view();
}

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args)
{
    ParsedCommandLine parsed;
    CliOptions& options = parsed.options;
    if (args.empty()) {
        parsed.error = "kesto-cli: не указана команда: " + CommandList() + " (kesto-cli --help)";
        return parsed;
    }
    if (IsHelp(args[0]) || IsVersion(args[0])) {
        options.help = IsHelp(args[0]);
        options.version = !options.help;
        return parsed;
    }
    const CommandRow* command = nullptr;
    for (const CommandRow& candidate : CommandRows())
        if (candidate.name == args[0])
            command = &candidate;
    if (command == nullptr) {
        parsed.error = UnknownCommand(args[0]);
        return parsed;
    }
    options.command = command->command;

    RequiredOptions required;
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
            if (command->takesWords) {
                options.queryWords.push_back(arg);
                continue;
            }
            parsed.error = Problem(command->name, "лишний аргумент «" + arg + "»");
            return parsed;
        }
        // "--name=value" and "--name value" are the same, and so are "-m5" and "-m 5".
        const bool shortForm = !arg.starts_with("--");
        const std::size_t nameEnd = shortForm ? std::min<std::size_t>(2, arg.size()) : arg.find('=');
        const std::string_view name = std::string_view(arg).substr(0, nameEnd);
        const OptionRow* option = FindOption(name, command->mask);
        if (option == nullptr) {
            parsed.error = Problem(command->name, UnknownOption(shortForm ? std::string_view(arg) : name, *command));
            return parsed;
        }
        std::string value;
        const bool attached = nameEnd < arg.size();
        if (attached) {
            if (option->value == nullptr) {
                parsed.error = Problem(command->name, shortForm ? UnknownOption(arg, *command)
                                                                : std::string(name) + " не принимает значения");
                return parsed;
            }
            value = arg.substr(shortForm ? nameEnd : nameEnd + 1);
        } else if (option->value != nullptr) {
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
        required.take(*option, value);
    }
    if (!options.help && !options.version) {
        if (const std::string_view missing = required.missing(*command); !missing.empty())
            parsed.error = Problem(command->name, std::string(missing));
        else if (command->takesWords && options.queryWords.empty())
            parsed.error = Problem(command->name, std::string(command->whenNoWords));
    }
    return parsed;
}
