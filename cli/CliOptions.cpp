/*
 * Turns the argument list into a CliOptions and, when something is wrong, one error line, working
 * from the rows of the command and option tables. The first argument picks the command row, whose
 * mask then limits which option rows can match. Short and long options end in the same step, which
 * finds the value, lets the row's apply store it and notes it for the check of required options.
 * Parsing stops at the first error, so options read before it stay filled in. What is missing can
 * be judged only after the last argument, so that check comes at the end.
 */
#include "cli/CliOptions.h"

#include "cli/CommandTable.h"
#include "cli/NearestName.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace {

// Compares whole names and returns the first row in table order whose mask shares a bit with
// commands, or null. The pointer leads into the table itself, which RequiredOptions::take needs to
// work out the row's index.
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

// "a", "a и b", "a, b и c".
std::string Listed(const std::vector<std::string_view>& items)
{
    std::string list;
    // Of three items the second gets a comma and the third " и "; of two, the second is already
    // the last and gets " и ".
    for (std::size_t i = 0; i < items.size(); ++i)
        list += (i == 0 ? "" : i + 1 == items.size() ? " и " : ", ") + std::string(items[i]);
    return list;
}

// "неизвестный параметр «--nmae»; может быть, --name?", or that the option
// belongs to other commands, all of them named.
std::string UnknownOption(std::string_view name, const CommandRow& command, std::string_view within = {})
{
    std::string what = "неизвестный параметр «" + std::string(name) + "»";
    if (!within.empty())
        what += " в «" + std::string(within) + "»";
    // A letter is no slip of a name: every other letter is one edit away.
    const bool letter = name.size() == 2;
    // A near name within this command is preferred to an exact match in another one, so the list
    // of other commands is built only when no suggestion is made.
    if (const std::string_view meant = NearestName(name, OptionNames(command.command)); !meant.empty() && !letter)
        return what + "; может быть, " + std::string(meant) + "?";
    std::vector<std::string_view> others;
    // Callers come here after FindOption failed for their own command, so that command cannot
    // appear in the list.
    for (const CommandRow& other : CommandRows())
        if (FindOption(name, other.mask) != nullptr)
            others.push_back(other.name);
    if (!others.empty())
        return what + ": он для kesto-cli " + Listed(others);
    return what;
}

std::string UnknownCommand(const std::string& name)
{
    std::vector<std::string_view> known;
    for (const CommandRow& command : CommandRows())
        known.push_back(command.name);
    // With no command chosen yet, a word with a dash can only be one of the tool's own options, so
    // those replace the command names as candidates.
    if (name.starts_with("-"))
        known = OptionNames(CliCommand::none);
    // The ending follows the gender of the noun: "неизвестный параметр" but "неизвестная команда".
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

// "--help=x" and the like: the general options take no value.
std::string_view GeneralWithValue(std::string_view arg)
{
    // The character right after the name must be "=": "--help=x" gives "--help", while "--helpful"
    // gives nothing and is later reported as an unknown option.
    for (const OptionRow& option : GeneralOptionRows())
        if (option.name.size() > 2 && arg.starts_with(option.name) && arg.size() > option.name.size() &&
            arg[option.name.size()] == '=')
            return option.name;
    return {};
}

// The options a command needs, each given with a value that is not empty.
class RequiredOptions {
public:
    void take(const OptionRow& option, const std::string& value)
    {
        // The row's distance from the start of the table is its index, so option must be a
        // reference into OptionRows(), not a copy. A repeated option overwrites the flag: a later
        // empty value makes it missing again.
        filled_[static_cast<std::size_t>(&option - OptionRows().data())] = !value.empty();
    }
    // The first one missing, as the table orders them; empty when none is.
    std::string_view missing(const CommandRow& command) const
    {
        const auto options = OptionRows();
        // Only rows that belong to the command and carry a whenMissing text count as required;
        // that text is itself the message.
        for (std::size_t i = 0; i < options.size(); ++i)
            if ((options[i].commands & command.mask) && !options[i].whenMissing.empty() && !filled_[i])
                return options[i].whenMissing;
        return {};
    }

private:
    std::vector<bool> filled_ = std::vector<bool>(OptionRows().size());
};

// Short options, grep's way: flags bundled ("-ic" is -i -c), the last of
// them may take a value, attached ("-icm5") or the next argument ("-icm 5").
// take(option, name, attached value) reads the value; false after an error.
template <class Take>
bool takeShortOptions(const std::string& arg, const CommandRow& command, const Take& take, std::string& error)
{
    // For "-icm5" the loop applies i, then c, and at m finds a value option with rest "5", which
    // it hands over before returning. For "-icm" rest is empty, so take gets nullopt and reads the
    // next argument.
    for (std::size_t at = 1; at < arg.size(); ++at) {
        const std::string name{'-', arg[at]};
        const OptionRow* option = FindOption(name, command.mask);
        if (option == nullptr) {
            // "-name" for "--name"
            if (arg.size() > 2 && FindOption(std::string(1, '-').append(arg), command.mask) != nullptr)
                error = Problem(command.name, "неизвестный параметр «" + name + "» в «" + arg + "»; может быть, -" +
                                                  arg + "?");
            else
                error = Problem(command.name, UnknownOption(name, command, arg.size() > 2 ? arg : ""));
            return false;
        }
        const std::string rest = arg.substr(at + 1);
        if (option->value == nullptr) {
            // Without this test "=" would be looked up as the next flag, and "-i=x" would be
            // reported as an unknown option "-=".
            if (rest.starts_with("=")) {
                error = Problem(command.name, name + " не принимает значения");
                return false;
            }
            if (!take(*option, name, std::nullopt))
                return false;
            continue;
        }
        // "-m=5" is refused rather than read as the value "=5"; the message offers "-m 5", "-m5"
        // and the long form with "=5".
        if (rest.starts_with("=")) {
            error = Problem(command.name, "значение " + name + " пишется без «=»: " + name + " " + rest.substr(1) +
                                              " или " + name + rest.substr(1) + " (или " + std::string(option->name) +
                                              "=" + rest.substr(1) + ")");
            return false;
        }
        // The value uses up the rest of the argument, so the loop must not go on to read its
        // characters as flags.
        return take(*option, name, rest.empty() ? std::nullopt : std::optional<std::string>(rest));
    }
    return true;
}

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
    // Here command stays none, which makes HelpText give the tool's help, and the arguments that
    // follow are not looked at.
    if (IsHelp(args[0]) || IsVersion(args[0])) {
        options.help = IsHelp(args[0]);
        options.version = !options.help;
        return parsed;
    }
    if (const std::string_view general = GeneralWithValue(args[0]); !general.empty()) {
        parsed.error = "kesto-cli: " + std::string(general) + " не принимает значения (kesto-cli --help)";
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
        // Only the first "--" is dropped; a second one falls through to the words below.
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
            continue;
        }
        // Parsing goes on after the flag is set, so a bad option later in the line still gives an
        // error.
        if (!optionsEnded && (IsHelp(arg) || IsVersion(arg))) {
            (IsHelp(arg) ? options.help : options.version) = true;
            continue;
        }
        // A lone "-" counts as a word, as does everything after "--", even if it starts with a
        // dash.
        if (optionsEnded || !arg.starts_with("-") || arg == "-") {
            if (command->takesWords) {
                options.queryWords.push_back(arg);
                continue;
            }
            parsed.error = Problem(command->name, "лишний аргумент «" + arg + "»");
            return parsed;
        }
        if (const std::string_view general = GeneralWithValue(arg); !general.empty()) {
            parsed.error = Problem(command->name, std::string(general) + " не принимает значения");
            return parsed;
        }
        // A value, attached or the next argument; false after the error.
        const auto take = [&](const OptionRow& option, std::string_view name, std::optional<std::string> attached) {
            std::string value;
            // An attached value may be empty: "--phone=" stores an empty text, while "--phone"
            // alone goes on to the next argument.
            if (attached) {
                value = std::move(*attached);
            } else if (option.value != nullptr) {
                if (i + 1 == args.size()) {
                    parsed.error = Problem(command->name, "у " + std::string(name) + " нет значения");
                    return false;
                }
                // i is the outer loop's own index, captured by reference, so moving it keeps the
                // value from being parsed again as an argument. The value is taken whatever it
                // looks like, even with a leading dash.
                value = args[++i];
            }
            if (std::string problem = option.apply(options, value); !problem.empty()) {
                parsed.error = Problem(command->name, problem);
                return false;
            }
            // Reached only when apply accepted the value, after it has been written to options.
            required.take(option, value);
            return true;
        };
        if (!arg.starts_with("--")) {
            if (!takeShortOptions(arg, *command, take, parsed.error))
                return parsed;
            continue;
        }
        // "--name=value" and "--name value" are the same.
        const std::size_t nameEnd = arg.find('=');
        // Without "=" nameEnd is npos and substr keeps the whole argument. Only the first "="
        // splits, so "--name=a=b" has the value "a=b".
        const std::string_view name = std::string_view(arg).substr(0, nameEnd);
        const OptionRow* option = FindOption(name, command->mask);
        if (option == nullptr) {
            parsed.error = Problem(command->name, UnknownOption(name, *command));
            return parsed;
        }
        std::optional<std::string> attached;
        if (nameEnd != std::string::npos) {
            if (option->value == nullptr) {
                parsed.error = Problem(command->name, std::string(name) + " не принимает значения");
                return parsed;
            }
            attached = arg.substr(nameEnd + 1);
        }
        if (!take(*option, name, std::move(attached)))
            return parsed;
    }
    // A request for help or the version needs no complete command line. Otherwise a missing option
    // is reported before missing words, and only one of the two.
    if (!options.help && !options.version) {
        if (const std::string_view missing = required.missing(*command); !missing.empty())
            parsed.error = Problem(command->name, std::string(missing));
        else if (command->takesWords && options.queryWords.empty())
            parsed.error = Problem(command->name, std::string(command->whenNoWords));
    }
    return parsed;
}
